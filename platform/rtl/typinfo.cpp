#include "rtl/typinfo.h"

#include <map>
#include <mutex>

#include "rtl/component.h"

namespace {
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

struct ClassRegistry {
  std::mutex Lock;
  std::map<std::string, const TClassInfo*> ByName;  // key: lower-cased name
};

ClassRegistry& Registry() {
  static ClassRegistry registry;
  return registry;
}
}  // namespace

std::string LowerText(const std::string& Text) {
  std::string out(Text);
  for (char& c : out) c = Lower(c);
  return out;
}

bool SameText(const std::string& A, const std::string& B) {
  if (A.size() != B.size()) return false;
  for (std::size_t i = 0; i < A.size(); ++i)
    if (Lower(A[i]) != Lower(B[i])) return false;
  return true;
}

bool TClassInfo::InheritsFrom(const TClassInfo& Other) const {
  for (const TClassInfo* c = this; c != nullptr; c = c->Parent)
    if (c == &Other) return true;
  return false;
}

const TPropInfo* TClassInfo::FindProperty(const std::string& PropName) const {
  for (const TPropInfo& p : Properties)
    if (SameText(p.Name, PropName)) return &p;
  return nullptr;
}

const TMethodInfo* TClassInfo::FindMethod(const std::string& MethodName) const {
  for (const TMethodInfo& m : Methods)
    if (SameText(m.Name, MethodName)) return &m;
  return nullptr;
}

void RegisterClassInfo(const TClassInfo& Class) {
  ClassRegistry& r = Registry();
  std::lock_guard lock(r.Lock);
  r.ByName[LowerText(Class.Name)] = &Class;
}

const TClassInfo* FindClassInfo(const std::string& ClassName) {
  ClassRegistry& r = Registry();
  std::lock_guard lock(r.Lock);
  auto it = r.ByName.find(LowerText(ClassName));
  return it == r.ByName.end() ? nullptr : it->second;
}

const TPropInfo* GetPropInfo(const TClassInfo& Class, const std::string& PropName) {
  return Class.FindProperty(PropName);
}

const TPropInfo* GetPropInfo(const TObject& Instance, const std::string& PropName) {
  return Instance.ClassInfo().FindProperty(PropName);
}

// Root classes.
const TClassInfo& TObject::StaticClassInfo() {
  static const TClassInfo info = [] {
    TClassInfo c;
    c.Name = "TObject";
    return c;
  }();
  return info;
}

std::string TObject::ClassName() const { return ClassInfo().Name; }

bool TObject::InheritsFrom(const TClassInfo& Class) const { return ClassInfo().InheritsFrom(Class); }

const TClassInfo& TPersistent::StaticClassInfo() {
  static const TClassInfo info = TClassBuilder<TPersistent>("TPersistent", &TObject::StaticClassInfo()).Build();
  return info;
}

void TPersistent::Assign(const TPersistent& Source) { Source.AssignTo(*this); }

void TPersistent::AssignTo(TPersistent& Dest) const {
  throw EConvertError("Cannot assign a " + ClassName() + " to a " + Dest.ClassName());
}

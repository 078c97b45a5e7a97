#include "design_host.h"

#include <algorithm>
#include <filesystem>

#include "default_editors.h"
#include "rtl/stream.h"
#include "rtl/typinfo.h"
#include "web/engine/control.h"
#include "web/engine/form.h"

namespace {
// The platform's own classes a page or data module needs, offered beside the package's.
const std::vector<std::pair<const char*, std::vector<const char*>>>& OwnPages() {
  static const std::vector<std::pair<const char*, std::vector<const char*>>> pages{
      {"IW Standard",
       {"TIWButton", "TIWLabel", "TIWEdit", "TIWRegion", "TIWTabControl", "TIWTreeView", "TIWRadioGroup", "TIWImageFile"}},
      {"IW Data", {"TIWDBEdit", "TIWDBLabel", "TIWDBCheckBox"}},
      {"Data Access", {"TSQLiteConnection", "TSQLiteTable", "TDataSource"}},
      {"Vexa Security", {"TkelSecurityManager", "TkelFormPolicy"}},
  };
  return pages;
}

bool SameFile(const std::string& A, const std::string& B) {
  std::error_code error;
  return std::filesystem::weakly_canonical(A, error) == std::filesystem::weakly_canonical(B, error);
}

// The controls placed inside Container, at every depth, innermost first.
void PlacedIn(const TComponent& Root, const TComponent* Container, std::vector<TComponent*>& Out) {
  for (int i = 0; i < Root.ComponentCount(); ++i) {
    TComponent* c = Root.Components(i);
    if (c->GetParentComponent() != Container) continue;
    PlacedIn(Root, c, Out);
    Out.push_back(c);
  }
}
}  // namespace

TDesignHost::TDesignHost(const std::string& PackageFile) {
  ClearRegistrations();
  FPackage = LoadPackage(PackageFile);
  auto registerProc = reinterpret_cast<void (*)()>(GetPackageProc(FPackage, "Register"));
  if (registerProc == nullptr) {
    UnloadPackage(FPackage);
    throw Exception("The package " + PackageFile + " exports no Register");
  }
  registerProc();
  for (const auto& [page, names] : OwnPages()) {
    std::vector<const TClassInfo*> classes;
    for (const char* name : names)
      if (const TClassInfo* c = FindClassInfo(name)) classes.push_back(c);
    RegisterComponents(page, classes);
  }
  FFinder = RegisterFindGlobalComponentProc([this](const std::string& Name) -> TComponent* {
    TDesignForm* form = FindForm(Name);
    return form != nullptr ? &form->Root() : nullptr;
  });
  SetComponentCandidates([this](const TComponent& From, const TClassInfo& Class) {
    std::vector<std::pair<std::string, TComponent*>> list;
    for (const auto& form : FForms) {
      TComponent& root = form->Root();
      const std::string prefix = &root == &From ? "" : root.Name() + ".";
      for (int i = 0; i < root.ComponentCount(); ++i) {
        TComponent* c = root.Components(i);
        if (!c->Name().empty() && c->InheritsFrom(Class)) list.emplace_back(prefix + c->Name(), c);
      }
    }
    return list;
  });
}

TDesignHost::~TDesignHost() {
  SetComponentCandidates(nullptr);
  UnregisterFindGlobalComponentProc(FFinder);
  // The forms hold the package's classes: they go before it is unloaded.
  FSelections.clear();
  while (!FForms.empty()) FForms.pop_back();
  ClearRegistrations();
  UnloadPackage(FPackage);
}

void TDesignHost::Changed() const {
  if (OnChanged) OnChanged();
}

TDesignForm& TDesignHost::Add(std::unique_ptr<TDesignForm> Form) {
  TDesignForm& form = *Form;
  form.Designer().OnModified = [this] { Changed(); };
  FForms.push_back(std::move(Form));
  FSelections.emplace_back();
  Changed();
  return form;
}

void TDesignHost::OpenReferenced(const std::string& FileName) {
  const std::filesystem::path folder = std::filesystem::absolute(FileName).parent_path();
  for (const std::string& root : ReferencedRoots(ReadLayoutFile(FileName))) {
    if (FindForm(root) != nullptr) continue;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
      const std::string candidate = entry.path().string();
      if (entry.path().extension() != ".dfm" || std::find(FOpening.begin(), FOpening.end(), candidate) != FOpening.end())
        continue;
      if (SameText(LayoutRootName(ReadLayoutFile(candidate)), root)) {
        Open(candidate);
        break;
      }
    }
  }
}

TDesignForm& TDesignHost::Open(const std::string& FileName) {
  for (const auto& form : FForms)
    if (!form->FileName().empty() && SameFile(form->FileName(), FileName)) return *form;
  FOpening.push_back(std::filesystem::absolute(FileName).string());
  try {
    OpenReferenced(FileName);
  } catch (...) {
    FOpening.pop_back();
    throw;
  }
  FOpening.pop_back();
  std::unique_ptr<TDesignForm> form = TDesignForm::Open(FileName);
  // Roots are found by name, so two of one name cannot be open at once.
  for (const auto& other : FForms)
    if (SameText(other->Root().Name(), form->Root().Name()))
      throw Exception("A form named " + form->Root().Name() + " is open already");
  if (!FDatabase.empty()) form->UseDatabase(FDatabase);
  return Add(std::move(form));
}

TDesignForm& TDesignHost::NewWebPage() {
  for (int n = 1;; ++n) {
    const std::string name = "IWForm" + std::to_string(n);
    if (FindForm(name) == nullptr) return Add(TDesignForm::NewWebPage("T" + name, name));
  }
}

void TDesignHost::Close(TDesignForm& Form) {
  for (std::size_t i = 0; i < FForms.size(); ++i) {
    if (FForms[i].get() != &Form) continue;
    FSelections.erase(FSelections.begin() + static_cast<std::ptrdiff_t>(i));
    std::unique_ptr<TDesignForm> going = std::move(FForms[i]);
    FForms.erase(FForms.begin() + static_cast<std::ptrdiff_t>(i));
    going.reset();
    Changed();
    return;
  }
}

TDesignForm* TDesignHost::FindForm(const std::string& RootName) const {
  for (const auto& form : FForms)
    if (SameText(form->Root().Name(), RootName)) return form.get();
  return nullptr;
}

std::vector<TComponent*> TDesignHost::Selection(const TDesignForm& Form) const {
  std::vector<TComponent*> out;
  for (std::size_t i = 0; i < FForms.size(); ++i)
    if (FForms[i].get() == &Form)
      for (const auto& ref : FSelections[i])
        if (ref.Get() != nullptr) out.push_back(ref.Get());
  return out;
}

void TDesignHost::Select(TDesignForm& Form, const std::vector<TComponent*>& Components) {
  for (std::size_t i = 0; i < FForms.size(); ++i) {
    if (FForms[i].get() != &Form) continue;
    FSelections[i].clear();
    for (TComponent* c : Components) FSelections[i].emplace_back(c);
  }
  Changed();
}

TComponent& TDesignHost::Place(TDesignForm& Form, const TClassInfo& Class, TComponent* Parent, int X, int Y) {
  if (!Class.CreateComponent) throw Exception("Class " + Class.Name + " cannot be created");
  TComponent& root = Form.Root();
  const bool control = Class.InheritsFrom(TIWControl::StaticClassInfo());
  if (control && !Form.IsWebPage()) throw Exception("A " + Class.Name + " can only be placed on a web page");
  std::unique_ptr<TComponent> made(Class.CreateComponent(nullptr));
  made->SetName(UniqueComponentName(root, Class.Name));
  root.InsertComponent(made.get());
  TComponent* component = made.release();
  if (auto* webControl = dynamic_cast<TIWControl*>(component)) {
    webControl->SetParentComponent(dynamic_cast<TIWContainer*>(Parent) != nullptr ? Parent : &root);
    webControl->SetLeft(X);
    webControl->SetTop(Y);
    if (webControl->Width() == 0) webControl->SetWidth(121);
    if (webControl->Height() == 0) webControl->SetHeight(25);
  } else {
    component->SetDesignPosition(X, Y);
  }
  Select(Form, {component});
  Form.Designer().Modified();
  return *component;
}

void TDesignHost::Rename(TDesignForm& Form, TComponent& Component, const std::string& Name) {
  if (Name == Component.Name()) return;
  if (Name.empty()) throw EComponentError("A component needs a name");
  if (&Component == &Form.Root() && FindForm(Name) != nullptr) throw EComponentError("A form named " + Name + " is open already");
  Component.SetName(Name);
  Form.Designer().Modified();
}

void TDesignHost::Delete(TDesignForm& Form, const std::vector<TComponent*>& Components) {
  std::vector<TComponentRef<TComponent>> going;
  for (TComponent* c : Components) {
    if (c == &Form.Root() || c->Owner() != &Form.Root()) continue;
    std::vector<TComponent*> inside;
    PlacedIn(Form.Root(), c, inside);
    for (TComponent* placed : inside) going.emplace_back(placed);
    going.emplace_back(c);
  }
  if (going.empty()) return;
  for (const auto& ref : going) delete ref.Get();  // a ref reads null once its component is gone
  Form.Designer().Modified();
  Changed();
}

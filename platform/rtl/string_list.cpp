#include "rtl/string_list.h"

#include "rtl/typinfo.h"

const TClassInfo& TStringList::StaticClassInfo() {
  static const TClassInfo info = TClassBuilder<TStringList>("TStringList", &TPersistent::StaticClassInfo()).Build();
  return info;
}

TStringList::TStringList(std::initializer_list<std::string> Items) : FItems(Items) {}

void TStringList::Check(int Index, bool AllowEnd) const {
  if (Index < 0 || Index > Count() || (!AllowEnd && Index == Count()))
    throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
}

int TStringList::Add(const std::string& S) {
  FItems.push_back(S);
  return Count() - 1;
}

void TStringList::Insert(int Index, const std::string& S) {
  Check(Index, true);
  FItems.insert(FItems.begin() + Index, S);
}

void TStringList::Delete(int Index) {
  Check(Index, false);
  FItems.erase(FItems.begin() + Index);
}

void TStringList::Clear() { FItems.clear(); }

const std::string& TStringList::Strings(int Index) const {
  Check(Index, false);
  return FItems[static_cast<std::size_t>(Index)];
}

void TStringList::SetStrings(int Index, const std::string& S) {
  Check(Index, false);
  FItems[static_cast<std::size_t>(Index)] = S;
}

int TStringList::IndexOf(const std::string& S) const {
  for (std::size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i] == S) return static_cast<int>(i);
  return -1;
}

std::string TStringList::Join(const std::string& Separator) const {
  std::string out;
  for (std::size_t i = 0; i < FItems.size(); ++i) {
    if (i > 0) out += Separator;
    out += FItems[i];
  }
  return out;
}

std::string TStringList::Text() const {
  std::string out;
  for (const auto& s : FItems) out += s + "\n";
  return out;
}

void TStringList::Assign(const TPersistent& Source) {
  if (const auto* other = dynamic_cast<const TStringList*>(&Source)) {
    FItems = other->FItems;
    return;
  }
  TPersistent::Assign(Source);
}

#include "rtl/collection.h"

#include <algorithm>

#include "rtl/typinfo.h"

const TClassInfo& TCollectionItem::StaticClassInfo() {
  static const TClassInfo info =
      TClassBuilder<TCollectionItem>("TCollectionItem", &TPersistent::StaticClassInfo()).Build();
  return info;
}
KEL_REGISTER_CLASS(TCollectionItem)

const TClassInfo& TCollection::StaticClassInfo() {
  static const TClassInfo info = TClassBuilder<TCollection>("TCollection", &TPersistent::StaticClassInfo()).Build();
  return info;
}

TCollectionItem::TCollectionItem(TCollection& Collection)
    : FCollection(&Collection), FID(Collection.FNextID++) {}

int TCollectionItem::Index() const {
  const auto& items = FCollection->FItems;
  for (std::size_t i = 0; i < items.size(); ++i)
    if (items[i].get() == this) return static_cast<int>(i);
  return -1;
}

void TCollectionItem::SetIndex(int Value) {
  auto& items = FCollection->FItems;
  int from = Index();
  if (from < 0 || Value == from) return;
  Value = std::clamp(Value, 0, static_cast<int>(items.size()) - 1);
  auto item = std::move(items[static_cast<std::size_t>(from)]);
  items.erase(items.begin() + from);
  items.insert(items.begin() + Value, std::move(item));
}

std::string TCollectionItem::GetDisplayName() const { return ClassName(); }

TPersistent* TCollectionItem::GetOwner() const { return FCollection; }

TCollection::TCollection(const TClassInfo& ItemClass, TPersistent* Owner) : FItemClass(&ItemClass), FOwner(Owner) {
  if (!ItemClass.CreateItem) throw EInvalidCast();
}

TCollection::~TCollection() = default;

TCollectionItem* TCollection::CreateItem() { return FItemClass->CreateItem(*this); }

TCollectionItem* TCollection::Add() {
  FItems.emplace_back(CreateItem());
  return FItems.back().get();
}

TCollectionItem* TCollection::Insert(int Index) {
  if (Index < 0 || Index > Count()) throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
  auto it = FItems.insert(FItems.begin() + Index, std::unique_ptr<TCollectionItem>(CreateItem()));
  return it->get();
}

void TCollection::Delete(int Index) {
  if (Index < 0 || Index >= Count()) throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
  FItems.erase(FItems.begin() + Index);
}

void TCollection::Clear() { FItems.clear(); }

TCollectionItem* TCollection::Items(int Index) const {
  if (Index < 0 || Index >= Count()) throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
  return FItems[static_cast<std::size_t>(Index)].get();
}

void TCollection::Assign(const TPersistent& Source) {
  const auto* other = dynamic_cast<const TCollection*>(&Source);
  if (other == nullptr) return TPersistent::Assign(Source);
  if (other == this) return;
  Clear();
  for (const auto& item : other->FItems) Add()->Assign(*item);
}

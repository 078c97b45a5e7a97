// TCollection / TCollectionItem: an owned, ordered list of items of one item class. Items know
// their collection, their position (Index) and a unique, never reused ID.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "rtl/persistent.h"

class TCollection;

class TCollectionItem : public TPersistent {
  KEL_CLASS
 public:
  explicit TCollectionItem(TCollection& Collection);
  ~TCollectionItem() override = default;

  TCollection& Collection() const { return *FCollection; }
  int Index() const;
  // Moves the item within its collection.
  void SetIndex(int Value);
  int ID() const { return FID; }
  virtual std::string GetDisplayName() const;
  TPersistent* GetOwner() const override;

 private:
  TCollection* FCollection;
  int FID;
};

class TCollection : public TPersistent {
  KEL_CLASS
 public:
  // Owner: the object that holds the collection (its component), answered by GetOwner.
  explicit TCollection(const TClassInfo& ItemClass, TPersistent* Owner = nullptr);
  ~TCollection() override;

  const TClassInfo& ItemClass() const { return *FItemClass; }
  TCollectionItem* Add();
  TCollectionItem* Insert(int Index);
  void Delete(int Index);
  void Clear();
  int Count() const { return static_cast<int>(FItems.size()); }
  TCollectionItem* Items(int Index) const;
  // Replaces the items with copies of Source's (same item class), item by item through Assign.
  void Assign(const TPersistent& Source) override;
  TPersistent* GetOwner() const override { return FOwner; }

 private:
  friend class TCollectionItem;
  TCollectionItem* CreateItem();

  const TClassInfo* FItemClass;
  TPersistent* FOwner;
  std::vector<std::unique_ptr<TCollectionItem>> FItems;
  int FNextID = 0;
};

// Typed access for collections whose item class is T.
template <class T>
T* ItemAs(const TCollection& Collection, int Index) {
  return As<T>(Collection.Items(Index));
}

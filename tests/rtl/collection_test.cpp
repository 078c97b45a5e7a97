// TCollection / TCollectionItem: positions, IDs, bounds, copying and owners.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_components.h"

namespace {

std::vector<int> IDs(const TCollection& c) {
  std::vector<int> out;
  for (int i = 0; i < c.Count(); ++i) out.push_back(c.Items(i)->ID());
  return out;
}

std::vector<std::string> Captions(const TCollection& c) {
  std::vector<std::string> out;
  for (int i = 0; i < c.Count(); ++i) out.push_back(ItemAs<TFakeBindingItem>(c, i)->Caption);
  return out;
}

TEST(CollectionTest, ItemsKnowTheirIndexAsItemsAreInsertedAndDeleted) {
  TCollection c(TFakeBindingItem::StaticClassInfo());
  TCollectionItem* a = c.Add();
  TCollectionItem* b = c.Add();
  TCollectionItem* first = c.Insert(0);
  TCollectionItem* last = c.Insert(c.Count());
  EXPECT_EQ(c.Count(), 4);
  EXPECT_EQ(first->Index(), 0);
  EXPECT_EQ(a->Index(), 1);
  EXPECT_EQ(b->Index(), 2);
  EXPECT_EQ(last->Index(), 3);
  EXPECT_EQ(c.Items(1), a);
  EXPECT_EQ(&a->Collection(), &c);

  c.Delete(1);
  EXPECT_EQ(b->Index(), 1);
  EXPECT_EQ(last->Index(), 2);

  last->SetIndex(0);
  EXPECT_EQ(c.Items(0), last);
  EXPECT_EQ(first->Index(), 1);
}

TEST(CollectionTest, IDsAreUniqueAndNeverReusedAfterDeleteOrClear) {
  TCollection c(TFakeBindingItem::StaticClassInfo());
  c.Add();
  c.Add();
  c.Add();
  EXPECT_EQ(IDs(c), (std::vector<int>{0, 1, 2}));
  c.Delete(2);
  c.Add();
  EXPECT_EQ(IDs(c), (std::vector<int>{0, 1, 3}));
  c.Clear();
  EXPECT_EQ(c.Count(), 0);
  c.Insert(0);
  EXPECT_EQ(IDs(c), (std::vector<int>{4}));
}

TEST(CollectionTest, IndexOutsideTheCollectionRaisesListErrorAndChangesNothing) {
  TCollection c(TFakeBindingItem::StaticClassInfo());
  c.Add();
  EXPECT_THROW(c.Items(1), EListError);
  EXPECT_THROW(c.Items(-1), EListError);
  EXPECT_THROW(c.Delete(1), EListError);
  EXPECT_THROW(c.Insert(2), EListError);
  EXPECT_THROW(c.Insert(-1), EListError);
  EXPECT_EQ(c.Count(), 1);
}

TEST(CollectionTest, ItemsAreOfTheItemClassAndTypedAccessChecksIt) {
  TCollection c(TFakeBindingItem::StaticClassInfo());
  EXPECT_EQ(&c.ItemClass(), &TFakeBindingItem::StaticClassInfo());
  EXPECT_EQ(c.Add()->ClassName(), "TFakeBindingItem");
  EXPECT_NE(ItemAs<TFakeBindingItem>(c, 0), nullptr);

  TCollection plain(TCollectionItem::StaticClassInfo());
  plain.Add();
  EXPECT_THROW(ItemAs<TFakeBindingItem>(plain, 0), EInvalidCast);
  // A class that makes no collection items cannot be one's item class.
  EXPECT_THROW(TCollection{TFakeButton::StaticClassInfo()}, EInvalidCast);
}

TEST(CollectionTest, DisplayNameDefaultsToTheClassName) {
  TCollection c(TFakeBindingItem::StaticClassInfo());
  auto* item = static_cast<TFakeBindingItem*>(c.Add());
  EXPECT_EQ(item->GetDisplayName(), "TFakeBindingItem");
  item->Caption = "Save";
  EXPECT_EQ(item->GetDisplayName(), "Save");
  TCollection plain(TCollectionItem::StaticClassInfo());
  EXPECT_EQ(plain.Add()->GetDisplayName(), "TCollectionItem");
}

TEST(CollectionTest, AssignReplacesTheItemsWithCopiesInOrder) {
  TFakeForm form(nullptr);
  auto* button = Make<TFakeButton>(&form);
  TCollection source(TFakeBindingItem::StaticClassInfo());
  for (const char* caption : {"one", "two"}) static_cast<TFakeBindingItem*>(source.Add())->Caption = caption;
  ItemAs<TFakeBindingItem>(source, 1)->Component = button;
  TCollection dest(TFakeBindingItem::StaticClassInfo());
  dest.Add();
  dest.Add();
  dest.Add();

  dest.Assign(source);

  EXPECT_EQ(Captions(dest), (std::vector<std::string>{"one", "two"}));
  EXPECT_EQ(ItemAs<TFakeBindingItem>(dest, 1)->Component, button);
  EXPECT_NE(dest.Items(0), source.Items(0));  // copies, not shared items
  source.Assign(source);
  EXPECT_EQ(Captions(source), (std::vector<std::string>{"one", "two"}));

  TStringList notACollection;
  EXPECT_THROW(dest.Assign(notACollection), EConvertError);
}

TEST(CollectionTest, ItemNamesItsCollectionAndTheCollectionItsComponent) {
  TFakeForm form(nullptr);
  TCollectionItem* item = form.Bindings->Add();
  EXPECT_EQ(item->GetOwner(), form.Bindings.get());
  EXPECT_EQ(form.Bindings->GetOwner(), &form);
  EXPECT_EQ(TCollection(TFakeBindingItem::StaticClassInfo()).GetOwner(), nullptr);
}

// The form clears an item's reference in its Notification, as every referring owner must.
TEST(CollectionTest, ItemLosesItsComponentReferenceWhenTheComponentGoes) {
  TFakeForm form(nullptr);
  auto* button = Make<TFakeButton>(&form);
  auto* item = static_cast<TFakeBindingItem*>(form.Bindings->Add());
  item->Component = button;
  delete button;
  EXPECT_EQ(item->Component, nullptr);
}

}  // namespace

// The lookup indexes of a data set's records across its own edits: an edit keeps the index of
// every field whose value it leaves alone (so a lookup by name stays cheap while other columns of
// row after row are written) and drops those it changes, so no lookup answers an old value.
#include <gtest/gtest.h>

#include "data/record_set.h"

namespace {
TDataRecord Row(std::int64_t RowId, const char* Name, const char* Note) { return {RowId, {Variant(Name), Variant(Note)}}; }

// The record numbers whose field Field holds Text, through the set's index.
std::vector<int> Lookup(const TRecordSet& Set, int Field, const std::string& Text) {
  const TTextIndex& index = Set.Index(Field, ftString, false);
  const TTextIndex::TSlot* slot = index.Find(Text, Set.TextOf(Field, ftString, false));
  return slot != nullptr ? index.Records(*slot) : std::vector<int>{};
}
}  // namespace

TEST(RecordSet, AnEditKeepsTheIndexesOfTheFieldsItLeavesAloneAndDropsTheOthers) {
  TRecordSet set({Row(1, "ann", "a"), Row(2, "bob", "b"), Row(3, "cid", "c")});
  const TTextIndex* byName = &set.Index(0, ftString, false);
  const TRecordSet before(set);  // holds the index, so a new one cannot take its address
  ASSERT_EQ(Lookup(set, 1, "b"), std::vector<int>{1});

  set.Replace(1, Row(2, "bob", "new"));
  EXPECT_EQ(&set.Index(0, ftString, false), byName) << "the name index was built again";
  EXPECT_EQ(Lookup(set, 0, "bob"), std::vector<int>{1});
  EXPECT_EQ(Lookup(set, 1, "new"), std::vector<int>{1});
  EXPECT_TRUE(Lookup(set, 1, "b").empty());

  set.Replace(1, Row(2, "bea", "new"));
  EXPECT_EQ(Lookup(set, 0, "bea"), std::vector<int>{1});
  EXPECT_TRUE(Lookup(set, 0, "bob").empty());
  EXPECT_EQ(Lookup(set, 1, "new"), std::vector<int>{1});
}

// TRecordSet: the records of a data set, as read from its storage, with the lookup indexes built
// over them. A set read from a shared table is immutable and shared by every data set on that
// table (see sqlite_database.h); a data set that changes records works on a copy of its own.
//
// The indexes are built on first use, once per set whoever asks, so they belong to the records
// and cost nothing per reader. Building takes a lock; a built index is never changed or dropped
// while the set is shared, so a reference to it stays valid as long as the set.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "data/text_index.h"
#include "rtl/variant.h"

enum class TFieldType { ftString, ftInteger, ftBoolean, ftFloat, ftDate, ftTime, ftDateTime };
using enum TFieldType;

struct TDataRecord {
  std::int64_t RowId = 0;
  std::vector<Variant> Values;  // one per field, already in the field's type
};

class TRecordSet {
 public:
  TRecordSet() = default;
  explicit TRecordSet(std::vector<TDataRecord> Records) : FRecords(std::move(Records)) {}
  // A copy of the records only: the copy builds its own indexes.
  TRecordSet(const TRecordSet& Other) : FRecords(Other.FRecords) {}
  TRecordSet& operator=(const TRecordSet&) = delete;

  const std::vector<TDataRecord>& Records() const { return FRecords; }
  int Count() const { return static_cast<int>(FRecords.size()); }
  // The records to change, for the one owner of an unshared set; drops the indexes.
  std::vector<TDataRecord>& Change();

  // A field's text in each record, case-folded for case-insensitive lookups.
  TTextIndex::TTextOf TextOf(int Field, TFieldType Type, bool CaseInsensitive) const;
  // The index of a field's text, built on first use.
  const TTextIndex& Index(int Field, TFieldType Type, bool CaseInsensitive) const;

 private:
  std::vector<TDataRecord> FRecords;
  mutable std::mutex FIndexLock;  // guards FIndexes
  // (field index, case-insensitive) -> its index; nodes stay put while others are added.
  mutable std::map<std::pair<int, bool>, std::unique_ptr<const TTextIndex>> FIndexes;
};

// Case folding of ASCII letters, as names and case-insensitive lookups compare them.
std::string FoldText(std::string Text);

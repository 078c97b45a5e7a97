// TRecordSet: the records of a data set, as read from its storage, with the lookup indexes built
// over them. A set read from a shared table is immutable and shared by every data set on that
// table (see sqlite_database.h); a data set that changes records works on a copy of its own.
//
// Records are held by shared pointers: a set read again after a commit takes over every record
// that the commit left as it was, and every index whose field texts it left as they were, so
// that generations of one table that data sets still hold cost only what changed between them.
// The indexes are built on first use, once per set whoever asks. Building takes a lock; a built
// index is never changed, so a reference to it stays valid as long as the set holds it.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "data/text_index.h"
#include "rtl/variant.h"

enum class TFieldType { ftString, ftInteger, ftBoolean, ftFloat, ftDate, ftTime, ftDateTime };
using enum TFieldType;

struct TDataRecord {
  std::int64_t RowId = 0;
  std::vector<Variant> Values;  // one per field, already in the field's type
  bool operator==(const TDataRecord&) const = default;
};

class TRecordSet {
 public:
  TRecordSet() = default;
  explicit TRecordSet(std::vector<TDataRecord> Records);
  // Records read again: those equal to a record of Previous at the same rowid (both in rowid
  // order) are Previous's, and so are the indexes of fields whose texts are all unchanged.
  TRecordSet(std::vector<TDataRecord> Records, const TRecordSet& Previous);
  // A copy for a data set that is about to change it: shares the records and indexes until then.
  TRecordSet(const TRecordSet& Other);
  TRecordSet& operator=(const TRecordSet&) = delete;

  int Count() const { return static_cast<int>(FRecords.size()); }
  bool Empty() const { return FRecords.empty(); }
  const TDataRecord& operator[](int RecNo) const { return *FRecords[static_cast<std::size_t>(RecNo)]; }
  // True when every record is the one of Other at the same place.
  bool SameRecords(const TRecordSet& Other) const { return FRecords == Other.FRecords; }

  // Changes, for the one owner of an unshared set; each drops the indexes it may break.
  void Insert(int RecNo, TDataRecord Record);
  void Replace(int RecNo, TDataRecord Record);
  void Erase(int RecNo);

  // A field's text in each record, case-folded for case-insensitive lookups.
  TTextIndex::TTextOf TextOf(int Field, TFieldType Type, bool CaseInsensitive) const;
  // The index of a field's text, built on first use.
  const TTextIndex& Index(int Field, TFieldType Type, bool CaseInsensitive) const;

 private:
  using TKey = std::pair<int, bool>;  // field index, case-insensitive
  void DropIndexes();

  std::vector<std::shared_ptr<const TDataRecord>> FRecords;
  mutable std::mutex FIndexLock;  // guards FIndexes
  mutable std::map<TKey, std::shared_ptr<const TTextIndex>> FIndexes;
};

// Case folding of ASCII letters, as names and case-insensitive lookups compare them.
std::string FoldText(std::string Text);

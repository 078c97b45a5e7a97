#include "data/record_set.h"

#include "data/field_value.h"

std::string FoldText(std::string Text) {
  for (char& c : Text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return Text;
}

TRecordSet::TRecordSet(std::vector<TDataRecord> Records) {
  // Held as read, in one block that each record's pointer shares, rather than allocated one by
  // one. The block lives while any set holds one of its records; a set read again allocates
  // only the records that changed, so a table keeps at most its first read's block beside them.
  auto block = std::make_shared<const std::vector<TDataRecord>>(std::move(Records));
  FRecords.reserve(block->size());
  for (const TDataRecord& record : *block) FRecords.emplace_back(block, &record);
}

TRecordSet::TRecordSet(std::vector<TDataRecord> Records, const TRecordSet& Previous) {
  FRecords.reserve(Records.size());
  std::size_t old = 0;
  for (TDataRecord& record : Records) {
    while (old < Previous.FRecords.size() && Previous.FRecords[old]->RowId < record.RowId) ++old;
    if (old < Previous.FRecords.size() && *Previous.FRecords[old] == record) FRecords.push_back(Previous.FRecords[old]);
    else FRecords.push_back(std::make_shared<const TDataRecord>(std::move(record)));
  }
  if (FRecords.size() != Previous.FRecords.size()) return;
  // An index answers record numbers by a field's value: it holds as long as each record number
  // holds the same value there.
  std::lock_guard guard(Previous.FIndexLock);
  for (const auto& [key, index] : Previous.FIndexes) {
    bool same = true;
    for (std::size_t r = 0; same && r < FRecords.size(); ++r)
      same = FRecords[r] == Previous.FRecords[r] ||
             FRecords[r]->Values[static_cast<std::size_t>(key.first)] ==
                 Previous.FRecords[r]->Values[static_cast<std::size_t>(key.first)];
    if (same) FIndexes.emplace(key, index);
  }
}

TRecordSet::TRecordSet(const TRecordSet& Other) : FRecords(Other.FRecords) {
  std::lock_guard guard(Other.FIndexLock);
  FIndexes = Other.FIndexes;
}

void TRecordSet::DropIndexes() {
  std::lock_guard guard(FIndexLock);
  FIndexes.clear();
}

void TRecordSet::Insert(int RecNo, TDataRecord Record) {
  DropIndexes();
  FRecords.insert(FRecords.begin() + RecNo, std::make_shared<const TDataRecord>(std::move(Record)));
}

void TRecordSet::Replace(int RecNo, TDataRecord Record) {
  auto& slot = FRecords[static_cast<std::size_t>(RecNo)];
  {
    // The indexes of the fields that keep their value still hold (a lookup by name goes on
    // working while other columns of row after row are written).
    std::lock_guard guard(FIndexLock);
    std::erase_if(FIndexes, [&](const auto& Entry) {
      const auto field = static_cast<std::size_t>(Entry.first.first);
      return !(slot->Values[field] == Record.Values[field]);
    });
  }
  slot = std::make_shared<const TDataRecord>(std::move(Record));
}

void TRecordSet::Erase(int RecNo) {
  DropIndexes();
  FRecords.erase(FRecords.begin() + RecNo);
}

TTextIndex::TTextOf TRecordSet::TextOf(int Field, TFieldType Type, bool CaseInsensitive) const {
  return [this, Field, Type, CaseInsensitive](int RecNo) {
    std::string text = FieldText(Type, (*this)[RecNo].Values[static_cast<std::size_t>(Field)]);
    return CaseInsensitive ? FoldText(std::move(text)) : text;
  };
}

const TTextIndex& TRecordSet::Index(int Field, TFieldType Type, bool CaseInsensitive) const {
  std::lock_guard guard(FIndexLock);
  auto& slot = FIndexes[{Field, CaseInsensitive}];
  if (!slot) slot = std::make_shared<const TTextIndex>(Count(), TextOf(Field, Type, CaseInsensitive));
  return *slot;
}

#include "data/record_set.h"

#include "data/field_value.h"

std::string FoldText(std::string Text) {
  for (char& c : Text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return Text;
}

std::vector<TDataRecord>& TRecordSet::Change() {
  std::lock_guard guard(FIndexLock);
  FIndexes.clear();
  return FRecords;
}

TTextIndex::TTextOf TRecordSet::TextOf(int Field, TFieldType Type, bool CaseInsensitive) const {
  return [this, Field, Type, CaseInsensitive](int RecNo) {
    std::string text =
        FieldText(Type, FRecords[static_cast<std::size_t>(RecNo)].Values[static_cast<std::size_t>(Field)]);
    return CaseInsensitive ? FoldText(std::move(text)) : text;
  };
}

const TTextIndex& TRecordSet::Index(int Field, TFieldType Type, bool CaseInsensitive) const {
  std::lock_guard guard(FIndexLock);
  auto& slot = FIndexes[{Field, CaseInsensitive}];
  if (!slot) slot = std::make_unique<const TTextIndex>(Count(), TextOf(Field, Type, CaseInsensitive));
  return *slot;
}

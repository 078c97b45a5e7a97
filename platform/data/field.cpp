#include "data/dataset.h"

#include "data/field_value.h"

TField::TField(TDataSet& DataSet, std::string FieldName, TFieldType DataType, int Index)
    : FDataSet(&DataSet), FFieldName(std::move(FieldName)), FDataType(DataType), FIndex(Index) {}

bool TField::IsNull() const { return FDataSet->CurrentValue(FIndex).IsNull(); }

std::string TField::AsString() const { return FieldText(FDataType, FDataSet->CurrentValue(FIndex)); }

std::int64_t TField::AsInteger() const {
  const Variant& v = FDataSet->CurrentValue(FIndex);
  if (v.IsNull()) return 0;
  // Only text needs reading as a number; the other types convert as they are held.
  return FDataType == ftString ? FieldValueOf(ftInteger, v).AsInteger() : v.AsInteger();
}

bool TField::AsBoolean() const {
  const Variant& v = FDataSet->CurrentValue(FIndex);
  return !v.IsNull() && FieldValueOf(ftBoolean, v).AsBoolean();
}

double TField::AsFloat() const {
  const Variant& v = FDataSet->CurrentValue(FIndex);
  return v.IsNull() ? 0.0 : v.AsFloat();
}

TDateTime TField::AsDateTime() const {
  const Variant& v = FDataSet->CurrentValue(FIndex);
  if (v.IsNull()) return 0.0;
  return IsDateTimeType(FDataType) ? v.AsFloat() : FieldValueOf(ftDateTime, v).AsFloat();
}

Variant TField::Value() const { return FDataSet->CurrentValue(FIndex); }

Variant TField::OldValue() const { return FDataSet->StoredValue(FIndex); }

void TField::SetAsString(const std::string& Value) { SetValue(Value); }

void TField::SetAsInteger(std::int64_t Value) { SetValue(Value); }

void TField::SetAsBoolean(bool Value) { SetValue(Value); }

void TField::SetAsFloat(double Value) { SetValue(Value); }

void TField::SetAsDateTime(TDateTime Value) {
  // A string field keeps the date-time's text, which AsDateTime reads back.
  SetValue(FDataType == ftString ? Variant(DateTimeToISO(Value)) : Variant(Value));
}

void TField::SetValue(const Variant& Value) {
  FDataSet->CheckEditing();
  FDataSet->SetCurrentValue(FIndex, FieldValueOf(FDataType, Value));
}

void TField::Clear() { SetValue(Variant()); }

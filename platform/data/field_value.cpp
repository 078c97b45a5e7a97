#include "data/field_value.h"

#include <cmath>
#include <optional>

#include "rtl/exception.h"
#include "rtl/typinfo.h"

namespace {
std::optional<bool> ParseBoolText(const std::string& Text) {
  auto is = [&](const char* word) { return SameText(Text, word); };
  if (is("true") || Text == "1") return true;
  if (is("false") || Text == "0") return false;
  return std::nullopt;
}

// NaN and the infinities have no text that reads back (and SQLite stores NaN as null); zero is
// held as +0, the zero that SQLite gives back for a stored -0.
double FiniteFloat(double Value) {
  if (!std::isfinite(Value)) throw EConvertError("'" + Variant(Value).AsString() + "' is not a valid floating point value");
  return Value == 0.0 ? 0.0 : Value;
}

// The ISO text of a date-time value, cut to what a field of Type shows.
std::string DateTimeText(TFieldType Type, TDateTime Value) {
  switch (Type) {
    case ftDate: return DateToISO(Value);
    case ftTime: return TimeToISO(Value);
    default: return DateTimeToISO(Value);
  }
}

TDateTime DateTimeValue(TFieldType Type, const Variant& Value) {
  std::optional<TDateTime> parsed;
  if (Value.IsString()) {
    parsed = ParseISODateTime(Value.AsString());
    if (!parsed) throw EConvertError("'" + Value.AsString() + "' is not a valid date and time");
  } else {
    parsed = Value.AsFloat();
  }
  // Through the stored text and back, so the value holds exactly what storage keeps of it.
  std::string text = DateTimeText(Type, *parsed);
  parsed = ParseISODateTime(text);
  if (!parsed) throw EConvertError("'" + text + "' is not a valid date and time");
  return *parsed;
}
}  // namespace

bool IsDateTimeType(TFieldType Type) { return Type == ftDate || Type == ftTime || Type == ftDateTime; }

Variant FieldValueOf(TFieldType Type, const Variant& Value) {
  if (Value.IsNull()) return {};
  if (Type == ftString) return Value.AsString();
  if (Value.IsString() && Value.AsString().empty()) return {};
  switch (Type) {
    case ftInteger:
      if (Value.IsString())
        if (auto b = ParseBoolText(Value.AsString())) return std::int64_t{*b ? 1 : 0};
      return Value.AsInteger();
    case ftBoolean:
      if (Value.IsString()) {
        if (auto b = ParseBoolText(Value.AsString())) return *b;
        throw EConvertError("'" + Value.AsString() + "' is not a valid boolean value");
      }
      return Value.AsBoolean();
    case ftFloat: return FiniteFloat(Value.AsFloat());
    default: return DateTimeValue(Type, Value);
  }
}

std::string FieldText(TFieldType Type, const Variant& Value) {
  if (Value.IsNull()) return {};
  if (IsDateTimeType(Type)) return DateTimeText(Type, Value.AsFloat());
  return Value.AsString();
}

// Date-time and value conversions: TDateTime doubles to ISO text and back, ISO text to TDateTime
// and back, Variant conversions, and a value held by a field of each type.
//
// Input: exactly 8 bytes are a TDateTime double. Otherwise the first byte picks the field type
// and the rest is the value: a double when it is 8 bytes long, text when not.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "data/field_value.h"
#include "rtl/datetime.h"
#include "rtl/exception.h"
#include "rtl/variant.h"

namespace {
void Require(bool Condition) {
  if (!Condition) std::abort();
}

// A date-time that formats must read back from its text to the same text.
void CheckDateTime(TDateTime Value) {
  std::string text;
  try {
    text = DateTimeToISO(Value);
  } catch (const EConvertError&) {
    return;
  }
  Require(DateToISO(Value) + ' ' + TimeToISO(Value) == text);
  auto parsed = ParseISODateTime(text);
  Require(parsed.has_value() && DateTimeToISO(*parsed) == text);
}

void CheckIsoText(const std::string& Text) {
  auto parsed = ParseISODateTime(Text);
  if (!parsed) return;
  std::string text = DateTimeToISO(*parsed);  // whatever parses is in range
  auto again = ParseISODateTime(text);
  Require(again.has_value() && DateTimeToISO(*again) == text);
}

void CheckVariant(const Variant& Value) {
  for (auto convert : {+[](const Variant& v) { (void)v.AsString(); }, +[](const Variant& v) { (void)v.AsInteger(); },
                       +[](const Variant& v) { (void)v.AsFloat(); }, +[](const Variant& v) { (void)v.AsBoolean(); }}) {
    try {
      convert(Value);
    } catch (const EConvertError&) {
    }
  }
}

// A value a field holds has a text that the field reads back as the same value.
void CheckField(TFieldType Type, const Variant& Value) {
  Variant held;
  try {
    held = FieldValueOf(Type, Value);
  } catch (const EConvertError&) {
    return;
  }
  Require(FieldValueOf(Type, FieldText(Type, held)) == held);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  if (Size == sizeof(double)) {
    double value;
    std::memcpy(&value, Data, sizeof value);
    CheckDateTime(value);
    CheckVariant(value);
    CheckField(ftDateTime, value);  // AsDateTime of a numeric field
    return 0;
  }
  if (Size == 0) return 0;
  auto type = static_cast<TFieldType>(Data[0] % 7);
  Variant value;
  if (Size - 1 == sizeof(double)) {
    double d;
    std::memcpy(&d, Data + 1, sizeof d);
    value = d;
    CheckDateTime(d);
  } else {
    std::string text(reinterpret_cast<const char*>(Data + 1), Size - 1);
    CheckIsoText(text);
    value = text;
  }
  CheckVariant(value);
  CheckField(type, value);
  CheckField(ftDateTime, value);
  return 0;
}

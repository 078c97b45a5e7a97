// A small Variant: null, integer, float, boolean, string or an array of variants.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <variant>
#include <vector>

class Variant {
 public:
  using Array = std::vector<Variant>;

  Variant() = default;
  Variant(std::int64_t v) : FValue(v) {}
  Variant(int v) : FValue(static_cast<std::int64_t>(v)) {}
  Variant(double v) : FValue(v) {}
  Variant(bool v) : FValue(v) {}
  Variant(std::string v) : FValue(std::move(v)) {}
  Variant(const char* v) : FValue(std::string(v)) {}
  Variant(Array v) : FValue(std::move(v)) {}
  static Variant Of(std::initializer_list<Variant> items) { return Variant(Array(items)); }

  bool IsNull() const { return std::holds_alternative<std::monostate>(FValue); }
  bool IsArray() const { return std::holds_alternative<Array>(FValue); }
  bool IsString() const { return std::holds_alternative<std::string>(FValue); }
  bool IsFloat() const { return std::holds_alternative<double>(FValue); }

  // Conversions raise EConvertError when the value has no such form.
  std::string AsString() const;
  std::int64_t AsInteger() const;
  double AsFloat() const;
  bool AsBoolean() const;
  const Array& AsArray() const;
  // The string held, in place; null for a value of another kind.
  const std::string* StringValue() const { return std::get_if<std::string>(&FValue); }

  bool operator==(const Variant&) const = default;

 private:
  std::variant<std::monostate, std::int64_t, double, bool, std::string, Array> FValue;
};

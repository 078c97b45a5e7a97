#include "rtl/variant.h"

#include <charconv>
#include <cstdlib>

#include "rtl/exception.h"

namespace {
[[noreturn]] void CannotConvert(const char* to) {
  throw EConvertError(std::string("Could not convert variant to ") + to);
}
}  // namespace

std::string Variant::AsString() const {
  struct Visitor {
    std::string operator()(std::monostate) const { return ""; }
    std::string operator()(std::int64_t v) const { return std::to_string(v); }
    std::string operator()(double v) const {
      char buf[64];
      auto r = std::to_chars(buf, buf + sizeof buf, v);
      return std::string(buf, r.ptr);
    }
    std::string operator()(bool v) const { return v ? "True" : "False"; }
    std::string operator()(const std::string& v) const { return v; }
    std::string operator()(const Array&) const { CannotConvert("string"); }
  };
  return std::visit(Visitor{}, FValue);
}

std::int64_t Variant::AsInteger() const {
  if (auto* v = std::get_if<std::int64_t>(&FValue)) return *v;
  if (auto* v = std::get_if<bool>(&FValue)) return *v ? 1 : 0;
  if (auto* v = std::get_if<double>(&FValue)) {
    // Outside the range (or NaN) the cast would be undefined.
    if (!(*v >= -9223372036854775808.0 && *v < 9223372036854775808.0)) CannotConvert("integer");
    return static_cast<std::int64_t>(*v);
  }
  if (auto* v = std::get_if<std::string>(&FValue)) {
    std::int64_t out = 0;
    auto r = std::from_chars(v->data(), v->data() + v->size(), out);
    if (r.ec == std::errc() && r.ptr == v->data() + v->size()) return out;
    throw EConvertError("'" + *v + "' is not a valid integer value");
  }
  CannotConvert("integer");
}

double Variant::AsFloat() const {
  if (auto* v = std::get_if<double>(&FValue)) return *v;
  if (auto* v = std::get_if<std::int64_t>(&FValue)) return static_cast<double>(*v);
  if (auto* v = std::get_if<std::string>(&FValue)) {
    char* end = nullptr;
    double out = std::strtod(v->c_str(), &end);
    if (!v->empty() && end == v->c_str() + v->size()) return out;
    throw EConvertError("'" + *v + "' is not a valid floating point value");
  }
  CannotConvert("float");
}

bool Variant::AsBoolean() const {
  if (auto* v = std::get_if<bool>(&FValue)) return *v;
  if (auto* v = std::get_if<std::int64_t>(&FValue)) return *v != 0;
  if (auto* v = std::get_if<std::string>(&FValue)) {
    if (*v == "True" || *v == "true" || *v == "1") return true;
    if (*v == "False" || *v == "false" || *v == "0") return false;
    throw EConvertError("'" + *v + "' is not a valid boolean value");
  }
  CannotConvert("boolean");
}

const Variant::Array& Variant::AsArray() const {
  if (auto* v = std::get_if<Array>(&FValue)) return *v;
  CannotConvert("array");
}

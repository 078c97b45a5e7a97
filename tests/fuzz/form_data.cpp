// The form-body decoder and the event parser over any bytes. The UTF-8 check must agree with
// nlohmann-json's own (which refuses to write what is not UTF-8), and an event parses exactly
// when every decoded name and value is UTF-8.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "web/engine/form_data.h"
#include "web/engine/request_cycle.h"

namespace {
bool JsonTakesIt(const std::string& Text) {
  try {
    (void)nlohmann::json(Text).dump();
    return true;
  } catch (const nlohmann::json::type_error&) {
    return false;
  }
}

bool CheckedUtf8(const std::string& Text) {
  const bool valid = IsValidUtf8(Text);
  if (valid != JsonTakesIt(Text)) std::abort();
  return valid;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  const std::string_view body(reinterpret_cast<const char*>(Data), Size);
  CheckedUtf8(std::string(body));
  bool allValid = true;
  for (const auto& [name, value] : DecodeFormData(body)) {
    if (name.size() + value.size() > body.size()) std::abort();  // decoding never grows
    allValid = CheckedUtf8(name) && allValid;
    allValid = CheckedUtf8(value) && allValid;
  }
  if (ParsePostedEvent(body).has_value() != allValid) std::abort();
  return 0;
}

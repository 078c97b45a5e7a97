// The message of the Exception that Action raised, or "" when it raised none: for tables of cases
// that pin down which message a check gives.
#pragma once

#include <functional>
#include <string>

#include "rtl/exception.h"

inline std::string ErrorOf(const std::function<void()>& Action) {
  try {
    Action();
  } catch (const Exception& e) {
    return e.Message();
  }
  return "";
}

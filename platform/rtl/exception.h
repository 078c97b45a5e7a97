// Exception kinds of the run-time library. Every error the platform or the package raises carries a
// message text that can be shown to a user as it stands.
#pragma once

#include <stdexcept>
#include <string>

class Exception : public std::runtime_error {
 public:
  explicit Exception(const std::string& Message) : std::runtime_error(Message) {}
  std::string Message() const { return what(); }
};

// A type-tested conversion failed.
class EInvalidCast : public Exception {
 public:
  EInvalidCast() : Exception("Invalid class typecast") {}
};

class EConvertError : public Exception {
  using Exception::Exception;
};

// Malformed or inconsistent stream text; the message names the line.
class EStreamError : public Exception {
  using Exception::Exception;
};

// An error of the data layer. Message() is what a person reads; DatabaseText() keeps the
// database's own words (which may name files or hosts) for the log only, empty when there are none.
class EDatabaseError : public Exception {
 public:
  using Exception::Exception;
  virtual std::string DatabaseText() const { return {}; }
};

// A write refused because the stored row is no longer the one the data set read: another
// connection changed or deleted it meanwhile.
class ERecordChanged : public EDatabaseError {
  using EDatabaseError::EDatabaseError;
};

// Misuse of a component (duplicate name, bad name).
class EComponentError : public Exception {
  using Exception::Exception;
};

// An index outside a list.
class EListError : public Exception {
  using Exception::Exception;
};

// A file or folder that cannot be opened or read.
class EFOpenError : public Exception {
  using Exception::Exception;
};

// An error the database reported. Message() is what a person reads (for a broken constraint, the
// readable message of data/constraint_message.h); DatabaseText() keeps the database's own words
// for the log, and never reaches a page.
#pragma once

#include <string>

#include "rtl/exception.h"

class ESQLiteError : public EDatabaseError {
 public:
  ESQLiteError(const std::string& Message, int ExtendedCode, std::string DatabaseText)
      : EDatabaseError(Message), FCode(ExtendedCode), FDatabaseText(std::move(DatabaseText)) {}
  int ExtendedCode() const { return FCode; }
  const std::string& DatabaseText() const { return FDatabaseText; }

 private:
  int FCode;
  std::string FDatabaseText;
};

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
  std::string DatabaseText() const override { return FDatabaseText; }

 private:
  int FCode;
  std::string FDatabaseText;
};

// What a person reads for a database file deleted or replaced while the server ran.
inline constexpr const char* kDatabaseMovedMessage =
    "The database file was deleted or replaced while the server was running; nothing was changed.";

// The plain words for an SQLite failure a person may meet (a full disk, a write-protected file,
// a writer that held the lock too long, a file deleted or replaced), else Text as it stands.
std::string PlainSQLiteMessage(int ExtendedCode, const std::string& Text);

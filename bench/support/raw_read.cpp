#include "raw_read.h"

#include <string>

TRawSQLiteRead::TRawSQLiteRead(sqlite3* Handle) {
  for (const char* table : kSecurityTables) {
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(Handle, (std::string("SELECT * FROM \"") + table + "\" ORDER BY rowid").c_str(), -1, &s, nullptr);
    FStatements.push_back(s);
  }
}

TRawSQLiteRead::~TRawSQLiteRead() {
  for (sqlite3_stmt* s : FStatements) sqlite3_finalize(s);
}

std::size_t TRawSQLiteRead::Read() {
  std::size_t bytes = 0;
  for (sqlite3_stmt* s : FStatements) {
    while (sqlite3_step(s) == SQLITE_ROW)
      for (int c = 0; c < sqlite3_column_count(s); ++c)
        if (sqlite3_column_text(s, c) != nullptr) bytes += static_cast<std::size_t>(sqlite3_column_bytes(s, c));
    sqlite3_reset(s);
  }
  return bytes;
}

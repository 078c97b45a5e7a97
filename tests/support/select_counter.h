// Counts the SELECT statements a connection runs from the counter's creation on, and keeps their
// texts, so a test can show that a step reads nothing, or nothing but some rows, from the database.
#pragma once

#include <sqlite3.h>

#include <string>
#include <vector>

#include "data/sqlite_table.h"

class TSelectCounter {
 public:
  explicit TSelectCounter(TSQLiteConnection& Connection) {
    sqlite3_trace_v2(
        Connection.Handle(), SQLITE_TRACE_STMT,
        [](unsigned, void* texts, void* statement, void*) {
          std::string sql = sqlite3_sql(static_cast<sqlite3_stmt*>(statement));
          if (sql.starts_with("SELECT")) static_cast<std::vector<std::string>*>(texts)->push_back(std::move(sql));
          return 0;
        },
        &FTexts);
  }
  int Count() const { return static_cast<int>(FTexts.size()); }
  const std::vector<std::string>& Texts() const { return FTexts; }

 private:
  std::vector<std::string> FTexts;
};

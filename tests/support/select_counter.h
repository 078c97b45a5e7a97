// Counts the SELECT statements a connection runs from the counter's creation on, so a test can
// show that a step reads nothing from the database.
#pragma once

#include <sqlite3.h>

#include <string>

#include "data/sqlite_table.h"

class TSelectCounter {
 public:
  explicit TSelectCounter(TSQLiteConnection& Connection) {
    sqlite3_trace_v2(
        Connection.Handle(), SQLITE_TRACE_STMT,
        [](unsigned, void* count, void* statement, void*) {
          if (std::string(sqlite3_sql(static_cast<sqlite3_stmt*>(statement))).starts_with("SELECT"))
            ++*static_cast<int*>(count);
          return 0;
        },
        &FCount);
  }
  int Count() const { return FCount; }

 private:
  int FCount = 0;
};

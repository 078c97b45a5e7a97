// The raw read that the benchmarks measure the pages against: every column of every row of the
// six security tables as text, straight from the database, with nothing kept.
#pragma once

#include <sqlite3.h>

#include <cstddef>
#include <vector>

inline constexpr const char* kSecurityTables[] = {"users",         "user_permissions", "groups",
                                                  "group_permissions", "group_members",   "permissions"};

// Prepares the six SELECTs once; each Read runs them all and answers the bytes of text read.
class TRawSQLiteRead {
 public:
  explicit TRawSQLiteRead(sqlite3* Handle);
  ~TRawSQLiteRead();
  TRawSQLiteRead(const TRawSQLiteRead&) = delete;
  TRawSQLiteRead& operator=(const TRawSQLiteRead&) = delete;
  std::size_t Read();

 private:
  std::vector<sqlite3_stmt*> FStatements;
};

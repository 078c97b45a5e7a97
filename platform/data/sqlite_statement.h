// A prepared SQLite statement with typed binding and reading, for the connection and the table.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/dataset.h"

struct sqlite3;
struct sqlite3_mutex;
struct sqlite3_stmt;

// Raises ESQLiteError (an EDatabaseError) carrying the database's message and result code for its
// last failure.
[[noreturn]] void RaiseSQLiteError(sqlite3* Db);

class TSQLiteStatement {
 public:
  TSQLiteStatement(sqlite3* Db, const std::string& Sql);  // EDatabaseError when it does not prepare
  ~TSQLiteStatement();
  TSQLiteStatement(const TSQLiteStatement&) = delete;
  TSQLiteStatement& operator=(const TSQLiteStatement&) = delete;

  // Parameters count from 1. A value binds in the form a field of Type stores: dates and times
  // as ISO text, booleans as 0/1.
  void Bind(int Index, TFieldType Type, const Variant& Value);
  void BindInteger(int Index, std::int64_t Value);
  void BindBlob(int Index, const std::string& Bytes);
  // One step: true on a row, false when done; EDatabaseError with the database's message.
  bool Step();
  // Ends a use: an unfinished statement would keep its read snapshot (and block checkpoints).
  void Reset();
  int ColumnCount() const;
  std::int64_t ColumnInteger(int Column) const;
  // The column's value by its storage class: null, integer, float or text (blobs as text).
  Variant ColumnValue(int Column) const;
  // The values of the columns from First to the last, appended to Values (a whole row at once).
  void ColumnValues(int First, std::vector<Variant>& Values) const;

  // Holds the connection's lock for a scope, so that the steps and column reads inside it, which
  // each take the lock again, find it held by their own thread and take it without waiting.
  class TLocked {
   public:
    explicit TLocked(const TSQLiteStatement& Statement);
    ~TLocked();
    TLocked(const TLocked&) = delete;
    TLocked& operator=(const TLocked&) = delete;

   private:
    sqlite3_mutex* FLock;
  };

  // Resets the statement when the scope of one use ends, however it ends.
  class TUse {
   public:
    explicit TUse(TSQLiteStatement& Statement) : FStatement(Statement) {}
    ~TUse() { FStatement.Reset(); }
    TUse(const TUse&) = delete;
    TUse& operator=(const TUse&) = delete;

   private:
    TSQLiteStatement& FStatement;
  };

 private:
  sqlite3_stmt* FStmt = nullptr;
};

#include "data/sqlite_statement.h"

#include <sqlite3.h>

#include <algorithm>
#include <utility>

#include "data/database_error.h"
#include "data/field_value.h"

std::string PlainSQLiteMessage(int ExtendedCode, const std::string& Text) {
  if (ExtendedCode == SQLITE_CONSTRAINT_COMMITHOOK) return kDatabaseMovedMessage;  // refused by the commit hook
  switch (ExtendedCode & 0xff) {
    case SQLITE_FULL: return "The database is full; nothing was changed.";
    case SQLITE_READONLY: return "The database cannot be written; nothing was changed.";
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return "The database is busy; nothing was changed. Try again in a moment.";
    default: return Text;
  }
}

void RaiseSQLiteError(sqlite3* Db) {
  const std::string text = sqlite3_errmsg(Db);
  const int code = sqlite3_extended_errcode(Db);
  throw ESQLiteError(PlainSQLiteMessage(code, text), code, text);
}

TSQLiteStatement::TSQLiteStatement(sqlite3* Db, const std::string& Sql) {
  if (sqlite3_prepare_v2(Db, Sql.c_str(), static_cast<int>(Sql.size()), &FStmt, nullptr) != SQLITE_OK)
    RaiseSQLiteError(Db);
}

TSQLiteStatement::~TSQLiteStatement() { sqlite3_finalize(FStmt); }

void TSQLiteStatement::Bind(int Index, TFieldType Type, const Variant& Value) {
  int rc = SQLITE_OK;
  auto text = [&](const std::string& s) {
    return sqlite3_bind_text(FStmt, Index, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
  };
  if (Value.IsNull()) rc = sqlite3_bind_null(FStmt, Index);
  else if (Type == ftInteger) rc = sqlite3_bind_int64(FStmt, Index, Value.AsInteger());
  else if (Type == ftBoolean) rc = sqlite3_bind_int(FStmt, Index, Value.AsBoolean() ? 1 : 0);
  else if (Type == ftFloat) rc = sqlite3_bind_double(FStmt, Index, Value.AsFloat());
  else rc = text(FieldText(Type, Value));
  if (rc != SQLITE_OK) RaiseSQLiteError(sqlite3_db_handle(FStmt));
}

void TSQLiteStatement::BindInteger(int Index, std::int64_t Value) {
  if (sqlite3_bind_int64(FStmt, Index, Value) != SQLITE_OK) RaiseSQLiteError(sqlite3_db_handle(FStmt));
}

void TSQLiteStatement::BindBlob(int Index, const std::string& Bytes) {
  if (sqlite3_bind_blob(FStmt, Index, Bytes.data(), static_cast<int>(Bytes.size()), SQLITE_TRANSIENT) != SQLITE_OK)
    RaiseSQLiteError(sqlite3_db_handle(FStmt));
}

bool TSQLiteStatement::Step() {
  int rc = sqlite3_step(FStmt);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  RaiseSQLiteError(sqlite3_db_handle(FStmt));
}

void TSQLiteStatement::Reset() {
  sqlite3_reset(FStmt);
  sqlite3_clear_bindings(FStmt);
}

int TSQLiteStatement::ColumnCount() const { return sqlite3_column_count(FStmt); }

std::int64_t TSQLiteStatement::ColumnInteger(int Column) const { return sqlite3_column_int64(FStmt, Column); }

TSQLiteStatement::TLocked::TLocked(const TSQLiteStatement& Statement)
    : FLock(sqlite3_db_mutex(sqlite3_db_handle(Statement.FStmt))) {
  sqlite3_mutex_enter(FLock);  // no lock (null) when the connection has none
}

TSQLiteStatement::TLocked::~TLocked() { sqlite3_mutex_leave(FLock); }

namespace {
// Gives Put a column's value by its storage class: nothing for null, else the integer, the float
// or the bytes (text or blob). Called under the connection's lock, as the value that
// sqlite3_column_value answers is safe to read only while the lock is held.
template <class F>
void PutValue(sqlite3_value* Stored, F Put) {
  switch (sqlite3_value_type(Stored)) {
    case SQLITE_NULL: Put(); break;
    case SQLITE_INTEGER: Put(static_cast<std::int64_t>(sqlite3_value_int64(Stored))); break;
    case SQLITE_FLOAT: Put(sqlite3_value_double(Stored)); break;
    default: {
      const auto* data = static_cast<const char*>(sqlite3_value_blob(Stored));
      Put(std::string(data == nullptr ? "" : data, static_cast<std::size_t>(sqlite3_value_bytes(Stored))));
    }
  }
}
}  // namespace

// One call into the statement for each column rather than one for the type and two for the
// bytes, each of which would take the connection's lock again.
Variant TSQLiteStatement::ColumnValue(int Column) const {
  const TLocked locked(*this);
  Variant value;
  PutValue(sqlite3_column_value(FStmt, Column),
           [&](auto&&... Stored) { value = Variant(std::forward<decltype(Stored)>(Stored)...); });
  return value;
}

void TSQLiteStatement::ColumnValues(int First, std::vector<Variant>& Values) const {
  const TLocked locked(*this);
  const int count = sqlite3_column_count(FStmt);
  Values.reserve(Values.size() + static_cast<std::size_t>(std::max(0, count - First)));
  for (int c = First; c < count; ++c)
    PutValue(sqlite3_column_value(FStmt, c),
             [&](auto&&... Stored) { Values.emplace_back(std::forward<decltype(Stored)>(Stored)...); });
}

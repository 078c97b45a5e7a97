#include "data/sqlite_table.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <unordered_map>

#include "data/field_value.h"
#include "data/sqlite_statement.h"
#include "rtl/typinfo.h"

namespace {
std::string Quote(const std::string& Identifier) {
  std::string out = "\"";
  for (char c : Identifier) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + '"';
}

// The field type of a declared column type. BOOLEAN, DATE, TIME and DATETIME are taken at their
// word; the rest follows SQLite's affinity rules (INT anywhere: integer; REAL, FLOA, DOUB: float).
TFieldType FieldTypeOf(std::string Declared) {
  for (char& c : Declared) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  auto has = [&](const char* word) { return Declared.find(word) != std::string::npos; };
  if (Declared.starts_with("BOOL")) return ftBoolean;
  if (Declared == "DATE") return ftDate;
  if (Declared == "TIME") return ftTime;
  if (Declared == "DATETIME" || Declared == "TIMESTAMP") return ftDateTime;
  if (has("INT")) return ftInteger;
  if (has("REAL") || has("FLOA") || has("DOUB")) return ftFloat;
  return ftString;
}

// What a connection has seen change. Another connection's commit moves DataVersion, which
// SQLite leaves alone for the connection's own commits; those move Writes, counted by the
// connection for every table on it, so foreign-key cascades into this table count too.
struct TChangeMarker {
  std::int64_t DataVersion = 0;
  std::uint64_t Writes = 0;
  bool operator==(const TChangeMarker&) const = default;
};

[[noreturn]] void RecordGone() { throw EDatabaseError("Record not found or changed by another user"); }
}  // namespace

// The open table: its columns, its prepared statements and what it last read. The connection
// outlives it: closing a connection closes its tables first.
struct TSQLiteTable::TStorage {
  struct TColumn {
    std::string Name;
    TFieldType Type;
  };

  TSQLiteConnection* Connection = nullptr;
  std::string TableName;
  std::vector<TColumn> Columns;  // in field order
  int RowIdColumn = -1;          // the INTEGER PRIMARY KEY column, which holds the rowid
  std::string Table;             // quoted
  std::string SelectList;        // rowid, then the quoted columns
  TChangeMarker Loaded;          // as it was before the records were last read
  std::unordered_map<std::string, std::unique_ptr<TSQLiteStatement>> Statements;  // by SQL text

  // A statement prepared once for its SQL text.
  TSQLiteStatement& Statement(const std::string& Sql) {
    auto& slot = Statements[Sql];
    if (!slot) slot = std::make_unique<TSQLiteStatement>(Connection->Handle(), Sql);
    return *slot;
  }

  void Run(const std::string& Sql) {
    TSQLiteStatement& s = Statement(Sql);
    TSQLiteStatement::TUse use(s);
    s.Step();
  }

  void Write(TSQLiteStatement& s) {
    Connection->BeforeWrite();
    s.Step();
  }

  TChangeMarker Marker() {
    TSQLiteStatement& s = Statement("PRAGMA data_version");
    TSQLiteStatement::TUse use(s);
    s.Step();
    return {s.ColumnInteger(0), Connection->WriteCount()};
  }

  // The record at the statement's row: rowid in column 0, then the columns in field order.
  TRecord Read(const TSQLiteStatement& s) const {
    TRecord record;
    record.RowId = s.ColumnInteger(0);
    record.Values.reserve(Columns.size());
    for (std::size_t i = 0; i < Columns.size(); ++i) {
      Variant stored = s.ColumnValue(static_cast<int>(i + 1));
      if (stored.IsNull() || (Columns[i].Type == ftString && stored.IsString())) {
        record.Values.push_back(std::move(stored));
        continue;
      }
      try {
        record.Values.push_back(FieldValueOf(Columns[i].Type, stored));
      } catch (const EConvertError& e) {
        throw EDatabaseError("Column '" + Columns[i].Name + "' of table '" + TableName +
                             "' holds an invalid value (rowid " + std::to_string(record.RowId) + "): " + e.Message());
      }
    }
    return record;
  }

  TRecord ReadRow(std::int64_t RowId) {
    TSQLiteStatement& s = Statement("SELECT " + SelectList + " FROM " + Table + " WHERE rowid = ?1");
    TSQLiteStatement::TUse use(s);
    s.BindInteger(1, RowId);
    if (!s.Step()) RecordGone();
    return Read(s);
  }

  // Runs Body and the commit inside a savepoint, so a write is stored whole or not at all. The
  // commit asks the connection first, as Body's writes do.
  template <class F>
  auto InSavepoint(F Body) {
    Run("SAVEPOINT kel_write");
    try {
      auto result = Body();
      Connection->BeforeWrite();
      Run("RELEASE kel_write");
      return result;
    } catch (...) {
      // Fails harmlessly when SQLite has already rolled the transaction back (I/O, full disk).
      sqlite3_exec(Connection->Handle(), "ROLLBACK TO kel_write; RELEASE kel_write", nullptr, nullptr, nullptr);
      throw;
    }
  }
};

const TClassInfo& TSQLiteTable::StaticClassInfo() {
  static const TClassInfo info = TClassBuilder<TSQLiteTable>("TSQLiteTable", &TDataSet::StaticClassInfo())
                                     .Prop("Connection", &TSQLiteTable::Connection, &TSQLiteTable::SetConnection)
                                     .Prop("TableName", &TSQLiteTable::TableName, &TSQLiteTable::SetTableName)
                                     .Default(std::string())
                                     .Build();
  return info;
}
KEL_REGISTER_CLASS(TSQLiteTable)

TSQLiteTable::TSQLiteTable(TComponent* AOwner) : TDataSet(AOwner) {}

TSQLiteTable::~TSQLiteTable() {
  Close();
  SetConnection(nullptr);
}

void TSQLiteTable::SetConnection(TSQLiteConnection* Value) {
  if (Value == FConnection) return;
  Close();
  if (FConnection != nullptr) {
    std::erase(FConnection->FTables, this);
    RemoveFreeNotification(FConnection);
  }
  FConnection = Value;
  if (FConnection != nullptr) {
    FConnection->FTables.push_back(this);
    FreeNotification(FConnection);
  }
}

void TSQLiteTable::SetTableName(const std::string& Value) {
  if (Value == FTableName) return;
  CheckInactive();
  FTableName = Value;
}

void TSQLiteTable::Notification(TComponent* AComponent, TOperation Operation) {
  TDataSet::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FConnection) SetConnection(nullptr);
}

void TSQLiteTable::DoOpen(std::vector<std::unique_ptr<TField>>& Fields, std::vector<TRecord>& Records) {
  if (FConnection == nullptr) throw EDatabaseError("Table '" + FTableName + "' has no connection");
  auto state = std::make_unique<TStorage>();
  state->Connection = FConnection;
  state->TableName = FTableName;
  {
    TSQLiteStatement info(FConnection->Handle(), "SELECT name, type, pk FROM pragma_table_info(?1)");
    info.Bind(1, ftString, FTableName);
    int keys = 0, integerKey = -1;
    while (info.Step()) {
      std::string name = info.ColumnValue(0).AsString(), type = info.ColumnValue(1).AsString();
      if (info.ColumnInteger(2) > 0) {
        ++keys;
        if (SameText(type, "INTEGER")) integerKey = static_cast<int>(state->Columns.size());
      }
      state->Columns.push_back({std::move(name), FieldTypeOf(type)});
    }
    if (state->Columns.empty()) throw EDatabaseError("Table '" + FTableName + "' not found");
    if (keys == 1) state->RowIdColumn = integerKey;
  }
  state->Table = Quote(FTableName);
  state->SelectList = "rowid";
  for (auto& column : state->Columns) state->SelectList += ", " + Quote(column.Name);
  for (std::size_t i = 0; i < state->Columns.size(); ++i)
    Fields.push_back(std::make_unique<TField>(*this, state->Columns[i].Name, state->Columns[i].Type, static_cast<int>(i)));
  FStorage = std::move(state);
  try {
    DoReload(Records);
  } catch (...) {
    FStorage.reset();
    throw;
  }
}

void TSQLiteTable::DoClose() { FStorage.reset(); }

void TSQLiteTable::DoGetFieldNames(TStringList& List) const {
  if (FConnection == nullptr || FTableName.empty()) return;
  TSQLiteStatement info(FConnection->Handle(), "SELECT name FROM pragma_table_info(?1)");
  info.Bind(1, ftString, FTableName);
  while (info.Step()) List.Add(info.ColumnValue(0).AsString());
}

bool TSQLiteTable::DoIsStale() { return FStorage->Marker() != FStorage->Loaded; }

void TSQLiteTable::DoReload(std::vector<TRecord>& Records) {
  // The marker is taken first: a commit that lands while the rows are read makes the next
  // First read them again rather than be missed.
  TChangeMarker marker = FStorage->Marker();
  TSQLiteStatement& s = FStorage->Statement("SELECT " + FStorage->SelectList + " FROM " + FStorage->Table + " ORDER BY rowid");
  TSQLiteStatement::TUse use(s);
  while (s.Step()) Records.push_back(FStorage->Read(s));
  FStorage->Loaded = marker;
}

TDataSet::TRecord TSQLiteTable::DoPost(const TRecord& Record, bool Inserting) {
  TStorage& state = *FStorage;
  // Columns to write: on insert the ones with a value, so the others take their defaults; on
  // edit the changed ones, so a concurrent change to another column survives.
  std::vector<std::size_t> columns;
  for (std::size_t i = 0; i < state.Columns.size(); ++i) {
    bool changed = Inserting ? !Record.Values[i].IsNull() : Record.Values[i] != Fields(static_cast<int>(i))->OldValue();
    if (changed) columns.push_back(i);
  }
  if (!Inserting && columns.empty()) return Record;
  std::string sql;
  if (Inserting && columns.empty()) {
    sql = "INSERT INTO " + state.Table + " DEFAULT VALUES";
  } else if (Inserting) {
    std::string names, params;
    for (std::size_t n = 0; n < columns.size(); ++n) {
      names += (n ? ", " : "") + Quote(state.Columns[columns[n]].Name);
      params += (n ? ", ?" : "?") + std::to_string(n + 1);
    }
    sql = "INSERT INTO " + state.Table + " (" + names + ") VALUES (" + params + ")";
  } else {
    sql = "UPDATE " + state.Table + " SET ";
    for (std::size_t n = 0; n < columns.size(); ++n)
      sql += (n ? ", " : "") + Quote(state.Columns[columns[n]].Name) + " = ?" + std::to_string(n + 1);
    sql += " WHERE rowid = ?" + std::to_string(columns.size() + 1);
  }
  return state.InSavepoint([&] {
    TSQLiteStatement& write = state.Statement(sql);
    {
      TSQLiteStatement::TUse use(write);
      for (std::size_t n = 0; n < columns.size(); ++n)
        write.Bind(static_cast<int>(n + 1), state.Columns[columns[n]].Type, Record.Values[columns[n]]);
      if (!Inserting) write.BindInteger(static_cast<int>(columns.size() + 1), Record.RowId);
      state.Write(write);
    }
    sqlite3* db = FConnection->Handle();
    if (!Inserting && sqlite3_changes(db) == 0) RecordGone();
    std::int64_t rowid = Record.RowId;
    if (Inserting) rowid = sqlite3_last_insert_rowid(db);
    else if (state.RowIdColumn >= 0 && !Record.Values[static_cast<std::size_t>(state.RowIdColumn)].IsNull())
      rowid = Record.Values[static_cast<std::size_t>(state.RowIdColumn)].AsInteger();
    // Read back what was stored: the rowid, column defaults, values that triggers set.
    return state.ReadRow(rowid);
  });
}

void TSQLiteTable::DoDelete(const TRecord& Record) {
  TStorage& state = *FStorage;
  state.InSavepoint([&] {
    TSQLiteStatement& s = state.Statement("DELETE FROM " + state.Table + " WHERE rowid = ?1");
    TSQLiteStatement::TUse use(s);
    s.BindInteger(1, Record.RowId);
    state.Write(s);
    return true;
  });
}

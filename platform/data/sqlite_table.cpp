#include "data/sqlite_table.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <unordered_map>
#include <utility>

#include "data/constraint_message.h"
#include "data/database_error.h"
#include "data/field_value.h"
#include "data/sqlite_database.h"
#include "data/sqlite_statement.h"
#include "data/table_sql.h"
#include "rtl/typinfo.h"

namespace {
enum class TAffinity { Integer, Text, Blob, Real, Numeric };

std::string Upper(std::string Text) {
  for (char& c : Text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return Text;
}

// SQLite's affinity of a declared column type, by its rules in their order.
TAffinity AffinityOf(const std::string& Declared) {
  std::string type = Upper(Declared);
  auto has = [&](const char* word) { return type.find(word) != std::string::npos; };
  if (has("INT")) return TAffinity::Integer;
  if (has("CHAR") || has("CLOB") || has("TEXT")) return TAffinity::Text;
  if (has("BLOB") || type.empty()) return TAffinity::Blob;
  if (has("REAL") || has("FLOA") || has("DOUB")) return TAffinity::Real;
  return TAffinity::Numeric;
}

// The field type of a declared column type: BOOLEAN, DATE, TIME and DATETIME are taken at their
// word; the rest follows the column's affinity (integer, float, or else string).
TFieldType FieldTypeOf(const std::string& Declared) {
  std::string type = Upper(Declared);
  if (type.starts_with("BOOL")) return ftBoolean;
  if (type == "DATE") return ftDate;
  if (type == "TIME") return ftTime;
  if (type == "DATETIME" || type == "TIMESTAMP") return ftDateTime;
  switch (AffinityOf(type)) {
    case TAffinity::Integer: return ftInteger;
    case TAffinity::Real: return ftFloat;
    default: return ftString;
  }
}

// Text that a column of NUMERIC affinity would store as a number (a well-formed integer or real
// literal, blanks around it allowed), so that "007" would read back as 7.
bool LooksNumeric(const std::string& Text) {
  std::size_t i = 0, n = Text.size();
  auto digits = [&] {
    std::size_t start = i;
    while (i < n && std::isdigit(static_cast<unsigned char>(Text[i]))) ++i;
    return i - start;
  };
  while (i < n && std::isspace(static_cast<unsigned char>(Text[i]))) ++i;
  if (i < n && (Text[i] == '+' || Text[i] == '-')) ++i;
  std::size_t mantissa = digits();
  if (i < n && Text[i] == '.') {
    ++i;
    mantissa += digits();
  }
  if (mantissa == 0) return false;
  if (i < n && (Text[i] == 'e' || Text[i] == 'E')) {
    ++i;
    if (i < n && (Text[i] == '+' || Text[i] == '-')) ++i;
    if (digits() == 0) return false;
  }
  while (i < n && std::isspace(static_cast<unsigned char>(Text[i]))) ++i;
  return i == n;
}
// Statements on a leased handle inside its open transaction.
class TSQLiteTransaction : public TSqlTransaction {
 public:
  explicit TSQLiteTransaction(TSQLiteHandle& Handle) : FHandle(Handle) {}
  std::vector<TRow> Query(const std::string& Sql, const std::vector<Variant>& Params) override {
    TSQLiteStatement& s = FHandle.Statement(Sql);
    TSQLiteStatement::TUse use(s);
    for (std::size_t i = 0; i < Params.size(); ++i) {
      const int index = static_cast<int>(i + 1);
      const Variant& value = Params[i];
      if (value.IsNull() || value.IsString()) s.Bind(index, ftString, value);
      else s.BindInteger(index, value.AsInteger());
    }
    std::vector<TRow> rows;
    const int columns = s.ColumnCount();
    while (s.Step()) {
      TRow row;
      row.reserve(static_cast<std::size_t>(columns));
      for (int c = 0; c < columns; ++c) {
        Variant value = s.ColumnValue(c);
        row.push_back(value.IsNull() ? std::nullopt : std::optional<std::string>(value.AsString()));
      }
      rows.push_back(std::move(row));
    }
    return rows;
  }
  bool IsPostgreSQL() const override { return false; }
  const std::string& DatabaseName() const override { return FHandle.Database.Name(); }
  std::optional<std::uint64_t> Identity() const override { return std::nullopt; }

 private:
  TSQLiteHandle& FHandle;
};
}  // namespace

// The open table: its columns, its SQL texts and what it last read. The connection outlives it:
// closing a connection closes its tables first. Statements are prepared on the leased handle,
// which keeps them for whoever leases it next.
struct TSQLiteTable::TStorage {
  TSQLiteConnection* Connection = nullptr;
  std::string TableName;
  std::vector<TTableColumn> Columns;  // in field order
  std::vector<TAffinity> Affinities;  // of each column
  int RowIdColumn = -1;          // the INTEGER PRIMARY KEY column, which holds the rowid
  std::string RowIdName;         // a name of the rowid that no column hides, as SQL text
  std::unique_ptr<TTableSql> Sql;
  std::string SnapshotKey;       // the table and its columns with their types: what a snapshot holds
  TChangeMarker Loaded;          // as it was before the records were last read

  static void Run(TSQLiteHandle& Handle, const std::string& Sql) {
    TSQLiteStatement& s = Handle.Statement(Sql);
    TSQLiteStatement::TUse use(s);
    s.Step();
  }

  // The SQL text that reads the rows whose column holds one of Count values (parameters 1..Count),
  // each matched as text and as a blob; made once for each column and count.
  std::map<std::pair<std::size_t, std::size_t>, std::string> ByValues;
  const std::string& SelectByValues(std::size_t Column, std::size_t Count) {
    std::string& sql = ByValues[{Column, Count}];
    if (sql.empty()) {
      std::vector<std::string> values;
      for (std::size_t n = 1; n <= Count; ++n) {
        values.push_back("?" + std::to_string(n));
        values.push_back("CAST(?" + std::to_string(n) + " AS BLOB)");
      }
      sql = Sql->SelectWhereAny(Column, values);
    }
    return sql;
  }

  // Every row, in rowid order.
  std::vector<TRecord> ReadAll(TSQLiteHandle& Handle) const {
    TSQLiteStatement& s = Handle.Statement(Sql->SelectAll());
    TSQLiteStatement::TUse use(s);
    const TSQLiteStatement::TLocked locked(s);
    std::vector<TRecord> records;
    while (s.Step()) records.push_back(Read(s));
    return records;
  }

  // Binds a column's value so that the column stores it as the field holds it: text that a
  // column of NUMERIC affinity would turn into a number goes in as a blob, which no affinity
  // changes and which reads back as the same text.
  void Bind(TSQLiteStatement& s, int Index, std::size_t Column, const Variant& Value) const {
    const TTableColumn& c = Columns[Column];
    if (c.Type == ftString && Affinities[Column] == TAffinity::Numeric && Value.IsString() && LooksNumeric(Value.AsString()))
      s.BindBlob(Index, Value.AsString());
    else
      s.Bind(Index, c.Type, Value);
  }

  // What Record writes to the column of that name, as text; nothing for a null or no such column.
  // The record at the statement's row: rowid in column 0, then the columns in field order.
  TRecord Read(const TSQLiteStatement& s) const {
    TRecord record;
    record.RowId = s.ColumnInteger(0);
    s.ColumnValues(1, record.Values);
    for (std::size_t i = 0; i < Columns.size(); ++i) {
      Variant& stored = record.Values[i];
      // A boolean in a column of REAL affinity is stored as 0.0 or 1.0.
      if (Columns[i].Type == ftBoolean && stored.IsFloat() && std::isfinite(stored.AsFloat()) &&
          std::trunc(stored.AsFloat()) == stored.AsFloat())
        stored = stored.AsFloat() != 0.0;
      if (stored.IsNull() || (Columns[i].Type == ftString && stored.IsString())) continue;
      try {
        stored = FieldValueOf(Columns[i].Type, stored);
      } catch (const EConvertError& e) {
        throw EDatabaseError("Column '" + Columns[i].Name + "' of table '" + TableName +
                             "' holds an invalid value (rowid " + std::to_string(record.RowId) + "): " + e.Message());
      }
    }
    return record;
  }

  // The stored row with this rowid; RaiseRecordChanged when there is none.
  TRecord ReadRow(TSQLiteHandle& Handle, std::int64_t RowId) {
    TSQLiteStatement& s = Handle.Statement(Sql->SelectRow());
    TSQLiteStatement::TUse use(s);
    s.BindInteger(1, RowId);
    if (!s.Step()) RaiseRecordChanged();
    return Read(s);
  }

  // Raises RaiseRecordChanged unless the stored row is still the one read as Original: the same
  // rowid, and the same values in the key columns and in Changing. A rowid that SQLite handed to
  // a new row after the read one was deleted thus never takes a change meant for the old one.
  void CheckUnchanged(TSQLiteHandle& Handle, const TRecord& Original, const std::vector<std::size_t>& Changing) {
    CheckStillTheRowRead(Columns, ReadRow(Handle, Original.RowId), Original, Changing);
  }

  // Runs Body and the commit in a transaction of its own (a savepoint inside one already open,
  // unless that one is given up whole on a failure), so a write is stored whole or not at all. A
  // writing transaction takes the write lock at once, so the row that Body checks cannot change
  // before Body writes it.
  template <class F>
  auto InTransaction(F Body, bool Writes = true) {
    TSQLiteConnection::TLease lease(*Connection);
    TSQLiteHandle& handle = lease.Handle();
    sqlite3* db = handle.Db;
    bool outer = sqlite3_get_autocommit(db) != 0;
    if (!outer && handle.WholeTransaction) return Body(handle);
    Run(handle, outer ? (Writes ? "BEGIN IMMEDIATE" : "BEGIN") : "SAVEPOINT kel_write");
    try {
      auto result = Body(handle);
      Run(handle, outer ? "COMMIT" : "RELEASE kel_write");
      return result;
    } catch (...) {
      // Fails harmlessly when SQLite has already rolled the transaction back (I/O, full disk).
      sqlite3_exec(db, outer ? "ROLLBACK" : "ROLLBACK TO kel_write; RELEASE kel_write", nullptr, nullptr, nullptr);
      throw;
    }
  }
};

const TClassInfo& TSQLiteTable::StaticClassInfo() {
  static const TClassInfo info = Publish<TSQLiteTable>("TSQLiteTable");
  return info;
}
KEL_REGISTER_CLASS(TSQLiteTable)

TSQLiteTable::TSQLiteTable(TComponent* AOwner) : TConnectedTable(AOwner) {}

TSQLiteTable::~TSQLiteTable() = default;

void TSQLiteTable::DoOpen(std::vector<std::unique_ptr<TField>>& Fields, TRows& Rows) {
  TSQLiteConnection& connection = OpeningConnection();
  const std::string& tableName = TableName();
  auto state = std::make_unique<TStorage>();
  state->Connection = &connection;
  state->TableName = tableName;
  TSQLiteConnection::TLease lease(connection);
  sqlite3* db = lease.Handle().Db;
  {
    TSQLiteStatement info(db, "SELECT name, type, pk FROM pragma_table_info(?1)");
    info.Bind(1, ftString, tableName);
    int keys = 0, integerKey = -1;
    while (info.Step()) {
      std::string name = info.ColumnValue(0).AsString(), type = info.ColumnValue(1).AsString();
      bool key = info.ColumnInteger(2) > 0;
      if (key) {
        ++keys;
        if (SameText(type, "INTEGER")) integerKey = static_cast<int>(state->Columns.size());
      }
      state->Columns.push_back({std::move(name), FieldTypeOf(type), key});
      state->Affinities.push_back(AffinityOf(type));
    }
    if (state->Columns.empty()) throw EDatabaseError("Table '" + tableName + "' not found");
    if (keys == 1) state->RowIdColumn = integerKey;
  }
  {
    // The columns of unique indexes are key columns too.
    TSQLiteStatement unique(db, "SELECT info.name FROM pragma_index_list(?1) AS list, pragma_index_info(list.name) AS info "
                                "WHERE list.\"unique\" AND info.name IS NOT NULL");
    unique.Bind(1, ftString, tableName);
    while (unique.Step())
      for (auto& column : state->Columns)
        if (column.Name == unique.ColumnValue(0).AsString()) column.Key = true;
  }
  // A column may take the name "rowid"; the row is then addressed by another of its names.
  auto hidden = [&](const char* alias) {
    return std::any_of(state->Columns.begin(), state->Columns.end(), [&](auto& c) { return SameText(c.Name, alias); });
  };
  for (const char* alias : {"rowid", "_rowid_", "oid"})
    if (!hidden(alias)) {
      state->RowIdName = alias;
      break;
    }
  if (state->RowIdName.empty()) {
    if (state->RowIdColumn < 0)
      throw EDatabaseError("Table '" + tableName + "' cannot be edited: its columns hide every name of its rowid");
    state->RowIdName = QuoteIdentifier(state->Columns[static_cast<std::size_t>(state->RowIdColumn)].Name);
  }
  state->Sql = std::make_unique<TTableSql>(tableName, state->RowIdName, state->Columns, '?');
  state->SnapshotKey = state->Sql->Table();
  for (std::size_t i = 0; i < state->Columns.size(); ++i)
    state->SnapshotKey += ' ' + QuoteIdentifier(state->Columns[i].Name) + std::to_string(static_cast<int>(state->Columns[i].Type)) +
                          std::to_string(static_cast<int>(state->Affinities[i]));
  for (std::size_t i = 0; i < state->Columns.size(); ++i)
    Fields.push_back(std::make_unique<TField>(*this, state->Columns[i].Name, state->Columns[i].Type, static_cast<int>(i)));
  FStorage = std::move(state);
  try {
    Rows = DoReload();
  } catch (...) {
    FStorage.reset();
    throw;
  }
}

void TSQLiteTable::DoClose() { FStorage.reset(); }

void TSQLiteTable::DoGetFieldNames(TStringList& List) const {
  if (Connection() == nullptr || TableName().empty()) return;
  TSQLiteConnection::TLease lease(*Connection());
  TSQLiteStatement info(lease.Handle().Db, "SELECT name FROM pragma_table_info(?1)");
  info.Bind(1, ftString, TableName());
  while (info.Step()) List.Add(info.ColumnValue(0).AsString());
}

bool TSQLiteTable::DoIsStale() { return FStorage->Connection->Database().Marker() != FStorage->Loaded; }

TDataSet::TRows TSQLiteTable::DoReload() {
  TSQLiteConnection::TLease lease(*FStorage->Connection);
  TSQLiteDatabase& database = FStorage->Connection->Database();
  auto load = [this](TSQLiteHandle& Handle) { return FStorage->ReadAll(Handle); };
  // Inside a transaction of its own the handle may see changes not yet committed: those rows
  // are this data set's alone.
  const bool committed = sqlite3_get_autocommit(lease.Handle().Db) != 0;
  TSQLiteDatabase::TSnapshot snapshot = committed ? database.Snapshot(FStorage->SnapshotKey, lease.Handle(), load)
                                                  : database.Read(lease.Handle(), load);
  FStorage->Loaded = snapshot.Marker;
  return snapshot.Rows;
}

std::optional<std::vector<TDataSet::TRecord>> TSQLiteTable::DoReadWithValues(const TField& Field,
                                                                            const std::vector<std::string>& Texts) {
  const auto column = static_cast<std::size_t>(Field.Index());
  // Such a column stores every number as text, so the text matches whatever the field reads; a
  // blob is read as its bytes and matched as one.
  if (FStorage->Columns[column].Type != ftString || FStorage->Affinities[column] != TAffinity::Text) return std::nullopt;
  // A few values at a time, so that the statements prepared for them stay few and small.
  constexpr std::size_t kBatch = 32;
  TSQLiteConnection::TLease lease(*FStorage->Connection);
  std::vector<TRecord> records;
  for (std::size_t first = 0; first < Texts.size(); first += kBatch) {
    const std::size_t count = std::min(kBatch, Texts.size() - first);
    TSQLiteStatement& s = lease.Handle().Statement(FStorage->SelectByValues(column, count));
    TSQLiteStatement::TUse use(s);
    for (std::size_t n = 0; n < count; ++n) s.Bind(static_cast<int>(n + 1), ftString, Texts[first + n]);
    while (s.Step()) records.push_back(FStorage->Read(s));
  }
  std::sort(records.begin(), records.end(), [](const TRecord& A, const TRecord& B) { return A.RowId < B.RowId; });
  return records;
}

TDataSet::TRecord TSQLiteTable::DoPost(const TRecord& Record, const TRecord* Original) {
  TStorage& state = *FStorage;
  bool inserting = Original == nullptr;
  std::vector<std::size_t> columns = ColumnsToWrite(Record, Original);
  if (!inserting && columns.empty()) return Record;
  const std::string sql = inserting ? state.Sql->Insert(columns) : state.Sql->Update(columns);
  return state.InTransaction([&](TSQLiteHandle& Handle) {
    if (!inserting) state.CheckUnchanged(Handle, *Original, columns);
    TSQLiteStatement& write = Handle.Statement(sql);
    {
      TSQLiteStatement::TUse use(write);
      for (std::size_t n = 0; n < columns.size(); ++n)
        state.Bind(write, static_cast<int>(n + 1), columns[n], Record.Values[columns[n]]);
      if (!inserting) write.BindInteger(static_cast<int>(columns.size() + 1), Record.RowId);
      try {
        write.Step();
      } catch (const ESQLiteError& e) {
        // A broken constraint says what is wrong in words and values; the database's text goes on.
        auto message = ConstraintMessage(e.ExtendedCode(), e.DatabaseText(), state.TableName, [&](const std::string& column) {
          return WrittenText(state.Columns, Record, column);
        });
        if (!message) throw;
        throw ESQLiteError(*message, e.ExtendedCode(), e.DatabaseText());
      }
    }
    sqlite3* db = Handle.Db;
    std::int64_t rowid = Record.RowId;
    if (inserting) rowid = sqlite3_last_insert_rowid(db);
    else if (state.RowIdColumn >= 0 && !Record.Values[static_cast<std::size_t>(state.RowIdColumn)].IsNull())
      rowid = Record.Values[static_cast<std::size_t>(state.RowIdColumn)].AsInteger();
    // Read back what was stored: the rowid, column defaults, values that triggers set.
    TRecord stored = state.ReadRow(Handle, rowid);
    TSQLiteTransaction transaction(Handle);
    RunWriteHooks({inserting ? TRowWrite::Inserted : TRowWrite::Updated, Original, &stored}, transaction);
    return stored;
  });
}

void TSQLiteTable::DoDelete(const TRecord& Record) {
  TStorage& state = *FStorage;
  state.InTransaction([&](TSQLiteHandle& Handle) {
    // The row must still be the one read: by its keys, or by every column when it has none.
    state.CheckUnchanged(Handle, Record, ColumnsCheckedOnDelete(state.Columns));
    TSQLiteStatement& s = Handle.Statement(state.Sql->Delete());
    TSQLiteStatement::TUse use(s);
    s.BindInteger(1, Record.RowId);
    s.Step();
    s.Reset();
    TSQLiteTransaction transaction(Handle);
    RunWriteHooks({TRowWrite::Deleted, &Record, nullptr}, transaction);
    return true;
  });
}

void TSQLiteTable::RunInTransaction(const std::function<void(TSqlTransaction&)>& Body, bool Writes, bool /*MayRunAgain*/) {
  Open();
  FStorage->InTransaction(
      [&](TSQLiteHandle& Handle) {
        TSQLiteTransaction transaction(Handle);
        Body(transaction);
        return true;
      },
      Writes);
}

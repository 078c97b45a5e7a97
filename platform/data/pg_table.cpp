#include "data/pg_table.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <iostream>
#include <optional>

#include <sqlite3.h>

#include "data/constraint_message.h"
#include "data/field_value.h"
#include "data/pg_database.h"
#include "data/pg_value.h"
#include "data/table_sql.h"
#include "rtl/typinfo.h"

namespace {
// The field type of a column's type as PostgreSQL names it (format_type).
TFieldType FieldTypeOf(const std::string& Type) {
  if (Type == "boolean") return ftBoolean;
  if (Type == "date") return ftDate;
  if (Type.starts_with("timestamp")) return ftDateTime;
  if (Type.starts_with("time")) return ftTime;
  if (Type == "integer" || Type == "bigint" || Type == "smallint") return ftInteger;
  if (Type == "double precision" || Type == "real" || Type.starts_with("numeric")) return ftFloat;
  return ftString;
}

// A field's value as the text parameter PostgreSQL reads back as the same value.
std::optional<std::string> ParameterOf(TFieldType Type, const Variant& Value) {
  if (Value.IsNull()) return std::nullopt;
  switch (Type) {
    case ftBoolean: return Value.AsBoolean() ? "true" : "false";
    case ftInteger: return std::to_string(Value.AsInteger());
    case ftFloat: {
      char text[32];
      auto end = std::to_chars(text, text + sizeof text, Value.AsFloat()).ptr;  // shortest exact form
      return std::string(text, end);
    }
    default: return FieldText(Type, Value);
  }
}

// The names inside "Key (a, "B c")=(...)" of a unique violation's detail.
std::vector<std::string> KeyColumns(const std::string& Detail) {
  std::vector<std::string> columns;
  const std::size_t open = Detail.find("Key (");
  const std::size_t close = Detail.find(")=(");
  if (open == std::string::npos || close == std::string::npos || close < open) return columns;
  const std::string list = Detail.substr(open + 5, close - open - 5);
  std::size_t from = 0;
  while (from <= list.size()) {
    std::size_t comma = list.find(", ", from);
    std::string name = list.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
    if (name.size() >= 2 && name.front() == '"' && name.back() == '"') name = name.substr(1, name.size() - 2);
    columns.push_back(name);
    if (comma == std::string::npos) break;
    from = comma + 2;
  }
  return columns;
}

// The readable message of a broken constraint: the server's SQLSTATE and names put as the
// constraint messages read them (one vocabulary for both back ends); none for other errors.
std::optional<std::string> PgConstraintMessage(const EPgError& Error, const std::string& Table, const TColumnValue& ValueOf) {
  const EPgError::TParts& p = Error.Parts();
  auto failed = [&](const std::vector<std::string>& Columns) {
    std::string text;
    for (std::size_t i = 0; i < Columns.size(); ++i) text += (i ? ", " : "") + Table + "." + Columns[i];
    return text;
  };
  if (p.SqlState == "23505")
    return ConstraintMessage(SQLITE_CONSTRAINT_UNIQUE, "UNIQUE constraint failed: " + failed(KeyColumns(p.Detail)), Table, ValueOf);
  if (p.SqlState == "23502")
    return ConstraintMessage(SQLITE_CONSTRAINT_NOTNULL, "NOT NULL constraint failed: " + failed({p.Column}), Table, ValueOf);
  if (p.SqlState == "23514") {
    // A column's own check is named table_column_check.
    std::string column = p.Constraint;
    if (column.starts_with(Table + "_") && column.ends_with("_check"))
      column = column.substr(Table.size() + 1, column.size() - Table.size() - 7);
    else
      column.clear();
    return ConstraintMessage(SQLITE_CONSTRAINT_CHECK, "CHECK constraint failed: " + column, Table, ValueOf);
  }
  if (p.SqlState == "23503") return ConstraintMessage(SQLITE_CONSTRAINT_FOREIGNKEY, "FOREIGN KEY constraint failed", Table, ValueOf);
  return std::nullopt;
}

// A table's columns in order: name, type, in a unique index, the single-column primary key; and
// with Extra, one more value in every row.
std::string ColumnsSql(const std::string& Extra) {
  return R"sql(
SELECT a.attname, format_type(a.atttypid, a.atttypmod),
       EXISTS (SELECT 1 FROM pg_index i WHERE i.indrelid = a.attrelid AND i.indisunique AND a.attnum = ANY (i.indkey)),
       EXISTS (SELECT 1 FROM pg_index i WHERE i.indrelid = a.attrelid AND i.indisprimary AND i.indnatts = 1
                                          AND i.indkey[0] = a.attnum))sql" +
         Extra + R"sql(
FROM pg_attribute a
WHERE a.attrelid = to_regclass($1) AND a.attnum > 0 AND NOT a.attisdropped
ORDER BY a.attnum)sql";
}
const std::string kColumnsSql = ColumnsSql("");
// The columns with the table's change counter, read in the same statement: a tracked table opens
// with one query, and its layout is the server's own at that moment, whoever altered it.
const std::string kColumnsAndVersionSql = ColumnsSql(std::string(",\n       (") + TPgDatabase::kVersionQuery + ")");
constexpr int kVersionColumn = 4;
// Statements on a leased server connection inside its open transaction; "?N" becomes "$N".
class TPgTransaction : public TSqlTransaction {
 public:
  TPgTransaction(TPgHandle& Handle, const std::string& DatabaseName) : FHandle(Handle), FDatabaseName(DatabaseName) {}
  std::vector<TRow> Query(const std::string& Sql, const std::vector<Variant>& Params) override {
    TPgResult result = FHandle.Execute(PgText(Sql), PgParams(Params));
    std::vector<TRow> rows;
    rows.reserve(static_cast<std::size_t>(result.Rows()));
    for (int r = 0; r < result.Rows(); ++r) {
      TRow row;
      for (int c = 0; c < result.Columns(); ++c)
        row.push_back(result.IsNull(r, c) ? std::nullopt : std::optional<std::string>(result.Text(r, c)));
      rows.push_back(std::move(row));
    }
    return rows;
  }
  void Defer(const std::string& Sql, const std::vector<Variant>& Params, TRecover Recover) override {
    TPgHandle::TRecover recover;
    // The recovery runs at a later statement, when this object may be gone.
    if (Recover)
      recover = [Recover = std::move(Recover), name = FDatabaseName](const EDatabaseError& Error, TPgHandle& Handle) {
        TPgTransaction transaction(Handle, name);
        Recover(Error, transaction);
      };
    FHandle.Defer(PgText(Sql), PgParams(Params), std::move(recover));
  }
  void Settle() override { FHandle.Settle(); }
  bool IsPostgreSQL() const override { return true; }
  const std::string& DatabaseName() const override { return FDatabaseName; }
  std::optional<std::uint64_t> Identity() const override { return FHandle.Transaction; }

 private:
  static std::string PgText(const std::string& Sql) {
    std::string text = Sql;
    for (std::size_t i = 0; i + 1 < text.size(); ++i)
      if (text[i] == '?' && std::isdigit(static_cast<unsigned char>(text[i + 1]))) text[i] = '$';
    return text;
  }
  static TPgHandle::TParams PgParams(const std::vector<Variant>& Params) {
    TPgHandle::TParams params;
    params.reserve(Params.size());
    for (const Variant& value : Params)
      params.push_back(value.IsNull() ? std::nullopt : std::optional<std::string>(value.AsString()));
    return params;
  }

  TPgHandle& FHandle;
  std::string FDatabaseName;
};
}  // namespace

// The open table: its columns, its SQL texts and the change counter it last read. The connection
// outlives it: closing a connection closes its tables first.
struct TPgTable::TStorage {
  TPgConnection* Connection = nullptr;
  std::string TableName;
  std::string Table;  // quoted
  std::vector<TTableColumn> Columns;  // in field order
  std::vector<bool> Textual;  // of each column: text or character varying, compared as the field reads it
  int RowIdColumn = -1;  // the integer primary key field that addresses rows, when there is no "rowid"
  std::unique_ptr<TTableSql> Sql;
  std::string SnapshotKey;
  std::int64_t Loaded = -1;

  TRecord Read(const TPgResult& Result, int Row) const {
    TRecord record;
    record.RowId = std::stoll(Result.Text(Row, 0));
    record.Values.reserve(Columns.size());
    for (std::size_t i = 0; i < Columns.size(); ++i) {
      const int column = static_cast<int>(i + 1);
      if (Result.IsNull(Row, column)) {
        record.Values.emplace_back();
        continue;
      }
      // A value that cannot be read is null, and said in the log; the row's other values and
      // the other rows are read all the same.
      try {
        record.Values.push_back(PgFieldValue(Columns[i].Type, Result.Text(Row, column)));
      } catch (const EConvertError& e) {
        std::cerr << "Column '" << Columns[i].Name << "' of table '" << TableName << "' holds a value that cannot be read (row "
                  << record.RowId << "): " << e.Message() << std::endl;
        record.Values.emplace_back();
      }
    }
    return record;
  }

  std::vector<TRecord> ReadAll(TPgHandle& Handle) const {
    TPgResult result = Handle.Execute(Sql->SelectAll());
    std::vector<TRecord> records;
    records.reserve(static_cast<std::size_t>(result.Rows()));
    for (int row = 0; row < result.Rows(); ++row) records.push_back(Read(result, row));
    return records;
  }

  // The table's rows as committed now (within a transaction of its own, as the handle sees them),
  // and the change counter they were read at, as Marker answers it before any row is read.
  std::shared_ptr<const TRecordSet> Load(TPgHandle& Handle, const std::function<std::int64_t()>& Marker) {
    auto load = [this](TPgHandle& OnHandle) { return ReadAll(OnHandle); };
    // Inside a transaction of its own the handle may see changes not yet committed: those rows
    // are this data set's alone.
    TPgDatabase::TSnapshot snapshot = Handle.InTransaction()
                                          ? TPgDatabase::TSnapshots::Private(Marker(), Handle, load)
                                          : Connection->Database().Snapshot(SnapshotKey, Marker, Handle, load);
    Loaded = snapshot.Marker;
    return snapshot.Rows;
  }

  // The stored row, locked until the write's transaction ends; RaiseRecordChanged when there is none.
  TRecord LockRow(TPgHandle& Handle, std::int64_t RowId) const {
    TPgResult result = Handle.Execute(Sql->SelectRow() + " FOR UPDATE", {std::to_string(RowId)});
    if (result.Rows() == 0) RaiseRecordChanged();
    return Read(result, 0);
  }

  TRecord ReadRow(TPgHandle& Handle, std::int64_t RowId) const {
    TPgResult result = Handle.Execute(Sql->SelectRow(), {std::to_string(RowId)});
    if (result.Rows() == 0) RaiseRecordChanged();
    return Read(result, 0);
  }

  // Runs Body and the commit in a transaction of its own (a savepoint inside one already open,
  // unless that one is given up whole on a failure), so a write is stored whole or not at all.
  template <class F>
  auto InTransaction(F Body) {
    TPgConnection::TLease lease(*Connection);
    TPgHandle& handle = lease.Handle();
    const bool outer = !handle.InTransaction();
    if (!outer && handle.WholeTransaction) return Body(handle);
    handle.Execute(outer ? "BEGIN" : "SAVEPOINT kel_write");
    try {
      auto result = Body(handle);
      handle.Execute(outer ? "COMMIT" : "RELEASE SAVEPOINT kel_write");
      return result;
    } catch (...) {
      handle.RollBack(outer ? "ROLLBACK" : "ROLLBACK TO SAVEPOINT kel_write; RELEASE SAVEPOINT kel_write");
      throw;
    }
  }
};

const TClassInfo& TPgTable::StaticClassInfo() {
  static const TClassInfo info = Publish<TPgTable>("TPgTable");
  return info;
}
KEL_REGISTER_CLASS(TPgTable)

TPgTable::TPgTable(TComponent* AOwner) : TConnectedTable(AOwner) {}

TPgTable::~TPgTable() = default;

void TPgTable::DoOpen(std::vector<std::unique_ptr<TField>>& Fields, TRows& Rows) {
  TPgConnection& connection = OpeningConnection();
  const std::string& tableName = TableName();
  auto state = std::make_unique<TStorage>();
  state->Connection = &connection;
  state->TableName = tableName;
  state->Table = QuoteIdentifier(tableName);
  TPgConnection::TLease lease(connection);
  TPgHandle& handle = lease.Handle();
  TPgDatabase& database = connection.Database();
  const bool tracked = database.Tracked(state->Table);
  TPgResult columns = handle.Execute(tracked ? kColumnsAndVersionSql : kColumnsSql, {state->Table});
  std::string rowId;
  int integerKey = -1;
  for (int row = 0; row < columns.Rows(); ++row) {
    std::string name = columns.Text(row, 0), type = columns.Text(row, 1);
    if (name == "rowid") {
      rowId = QuoteIdentifier(name);
      continue;
    }
    if (columns.Text(row, 3) == "t" && FieldTypeOf(type) == ftInteger) integerKey = static_cast<int>(state->Columns.size());
    state->Textual.push_back(type == "text" || type.starts_with("character varying"));
    state->Columns.push_back({std::move(name), FieldTypeOf(type), columns.Text(row, 2) == "t"});
  }
  if (state->Columns.empty() && rowId.empty()) throw EDatabaseError("Table '" + tableName + "' not found");
  if (rowId.empty()) {
    if (integerKey < 0)
      throw EDatabaseError("Table '" + tableName + "' cannot be edited: it has neither a \"rowid\" column nor an integer primary key");
    state->RowIdColumn = integerKey;
    rowId = QuoteIdentifier(state->Columns[static_cast<std::size_t>(integerKey)].Name);
  }
  database.Track(handle, state->Table);
  const std::int64_t version = !tracked                               ? database.Version(handle, state->Table)
                               : columns.IsNull(0, kVersionColumn) ? 0
                                                                   : std::stoll(columns.Text(0, kVersionColumn));
  state->Sql = std::make_unique<TTableSql>(tableName, rowId, state->Columns, '$');
  state->SnapshotKey = state->Table;
  for (const TTableColumn& column : state->Columns)
    state->SnapshotKey += ' ' + QuoteIdentifier(column.Name) + std::to_string(static_cast<int>(column.Type));
  for (std::size_t i = 0; i < state->Columns.size(); ++i)
    Fields.push_back(std::make_unique<TField>(*this, state->Columns[i].Name, state->Columns[i].Type, static_cast<int>(i)));
  // The counter read with the layout is the one the rows are read at: no second query for it.
  Rows = state->Load(handle, [version] { return version; });
  FStorage = std::move(state);
}

void TPgTable::DoClose() { FStorage.reset(); }

void TPgTable::DoGetFieldNames(TStringList& List) const {
  if (Connection() == nullptr || TableName().empty()) return;
  TPgConnection::TLease lease(*Connection());
  TPgResult columns = lease.Handle().Execute(kColumnsSql, {QuoteIdentifier(TableName())});
  for (int row = 0; row < columns.Rows(); ++row)
    if (columns.Text(row, 0) != "rowid") List.Add(columns.Text(row, 0));
}

bool TPgTable::DoIsStale() {
  TPgConnection::TLease lease(*FStorage->Connection);
  return FStorage->Connection->Database().Version(lease.Handle(), FStorage->Table) != FStorage->Loaded;
}

TDataSet::TRows TPgTable::DoReload() {
  TPgConnection::TLease lease(*FStorage->Connection);
  TPgHandle& handle = lease.Handle();
  return FStorage->Load(handle, [&] { return FStorage->Connection->Database().Version(handle, FStorage->Table); });
}

std::optional<std::vector<TDataSet::TRecord>> TPgTable::DoReadWithValues(const TField& Field,
                                                                        const std::vector<std::string>& Texts) {
  const auto column = static_cast<std::size_t>(Field.Index());
  if (!FStorage->Textual[column]) return std::nullopt;
  // A few values at a time, as parameters of one statement of indexed searches.
  constexpr std::size_t kBatch = 32;
  TPgConnection::TLease lease(*FStorage->Connection);
  std::vector<TRecord> records;
  for (std::size_t first = 0; first < Texts.size(); first += kBatch) {
    const std::size_t count = std::min(kBatch, Texts.size() - first);
    std::vector<std::string> values;
    std::vector<std::optional<std::string>> params;
    for (std::size_t n = 0; n < count; ++n) {
      values.push_back("$" + std::to_string(n + 1));
      params.emplace_back(Texts[first + n]);
    }
    TPgResult result = lease.Handle().Execute(FStorage->Sql->SelectWhereAny(column, values), params);
    for (int row = 0; row < result.Rows(); ++row) records.push_back(FStorage->Read(result, row));
  }
  std::sort(records.begin(), records.end(), [](const TRecord& A, const TRecord& B) { return A.RowId < B.RowId; });
  return records;
}

TPgStatement TPgTable::WriteOf(const TRecord& Record, const TRecord* Original,
                                        const std::vector<std::size_t>& Columns) const {
  const TStorage& state = *FStorage;
  TPgStatement statement{Original == nullptr ? state.Sql->Insert(Columns) + " RETURNING " + state.Sql->List()
                                                      : state.Sql->Update(Columns),
                                  {}};
  for (std::size_t column : Columns) statement.Params.push_back(ParameterOf(state.Columns[column].Type, Record.Values[column]));
  if (Original != nullptr) statement.Params.push_back(std::to_string(Record.RowId));
  return statement;
}

// A broken constraint says what is wrong in words and values; the server's text goes on.
void TPgTable::RaiseWriteError(const EPgError& Error, const TRecord& Record) const {
  const TStorage& state = *FStorage;
  auto message = PgConstraintMessage(Error, state.TableName, [&](const std::string& Column) {
    return WrittenText(state.Columns, Record, Column);
  });
  if (!message) throw Error;
  throw EPgError(*message, Error.DatabaseText(), Error.Parts());
}

TDataSet::TRecord TPgTable::DoPost(const TRecord& Record, const TRecord* Original) {
  TStorage& state = *FStorage;
  const bool inserting = Original == nullptr;
  std::vector<std::size_t> columns = ColumnsToWrite(Record, Original);
  if (!inserting && columns.empty()) return Record;
  const TPgStatement statement = WriteOf(Record, Original, columns);
  auto write = [&](TPgHandle& Handle) {
    try {
      return Handle.Execute(statement.Sql, statement.Params);
    } catch (const EPgError& e) {
      RaiseWriteError(e, Record);
    }
  };
  return state.InTransaction([&](TPgHandle& Handle) {
    if (inserting) {
      // What was stored comes back: the row's identity, column defaults, values that triggers set.
      TRecord stored = state.Read(write(Handle), 0);
      TPgTransaction transaction(Handle, state.Connection->DatabaseName());
      RunWriteHooks({TRowWrite::Inserted, nullptr, &stored}, transaction);
      return stored;
    }
    CheckStillTheRowRead(state.Columns, state.LockRow(Handle, Original->RowId), *Original, columns);
    write(Handle);
    std::int64_t rowId = Record.RowId;
    if (state.RowIdColumn >= 0 && !Record.Values[static_cast<std::size_t>(state.RowIdColumn)].IsNull())
      rowId = Record.Values[static_cast<std::size_t>(state.RowIdColumn)].AsInteger();
    TRecord stored = state.ReadRow(Handle, rowId);
    TPgTransaction transaction(Handle, state.Connection->DatabaseName());
    RunWriteHooks({TRowWrite::Updated, Original, &stored}, transaction);
    return stored;
  });
}

void TPgTable::DoPostAll(const std::vector<TRecord>& Records, const std::function<void(TRecord)>& Stored) {
  TStorage& state = *FStorage;
  TPgConnection::TLease lease(*state.Connection);
  TPgHandle& handle = lease.Handle();
  // Sent together only inside a transaction that a failure gives up whole: otherwise each insert
  // is its own transaction, committed before the next one is written.
  if (!handle.InTransaction() || !handle.WholeTransaction) return TDataSet::DoPostAll(Records, Stored);
  constexpr std::size_t kBatch = 64;
  TPgTransaction transaction(handle, state.Connection->DatabaseName());
  for (std::size_t first = 0; first < Records.size(); first += kBatch) {
    const std::size_t count = std::min(kBatch, Records.size() - first);
    std::vector<TPgStatement> inserts;
    inserts.reserve(count);
    for (std::size_t i = first; i < first + count; ++i) inserts.push_back(WriteOf(Records[i], nullptr, ColumnsToWrite(Records[i], nullptr)));
    std::vector<TPgResult> results;
    std::size_t failed = 0;
    try {
      results = handle.ExecuteAll(inserts, &failed);
    } catch (const EPgError& e) {
      RaiseWriteError(e, Records[first + failed]);
    }
    // The write hooks see each row as stored, in order; what they defer goes with the next batch.
    for (const TPgResult& result : results) {
      TRecord stored = state.Read(result, 0);
      RunWriteHooks({TRowWrite::Inserted, nullptr, &stored}, transaction);
      Stored(std::move(stored));
    }
  }
}

void TPgTable::DoDelete(const TRecord& Record) {
  TStorage& state = *FStorage;
  state.InTransaction([&](TPgHandle& Handle) {
    CheckStillTheRowRead(state.Columns, state.LockRow(Handle, Record.RowId), Record, ColumnsCheckedOnDelete(state.Columns));
    Handle.Execute(state.Sql->Delete(), {std::to_string(Record.RowId)});
    TPgTransaction transaction(Handle, state.Connection->DatabaseName());
    RunWriteHooks({TRowWrite::Deleted, &Record, nullptr}, transaction);
    return true;
  });
}

void TPgTable::RunInTransaction(const std::function<void(TSqlTransaction&)>& Body, bool /*Writes*/) {
  Open();
  FStorage->InTransaction([&](TPgHandle& Handle) {
    TPgTransaction transaction(Handle, FStorage->Connection->DatabaseName());
    Body(transaction);
    return true;
  });
}

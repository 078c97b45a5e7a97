#include "data/table_sql.h"

#include <algorithm>

#include "data/field_value.h"
#include "rtl/exception.h"
#include "rtl/typinfo.h"

std::string QuoteIdentifier(const std::string& Identifier) {
  std::string out = "\"";
  for (char c : Identifier) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + '"';
}

void RaiseRecordChanged() { throw ERecordChanged("The record was changed or deleted by another user."); }

TTableSql::TTableSql(const std::string& Table, std::string RowId, const std::vector<TTableColumn>& Columns, char Marker)
    : FTable(QuoteIdentifier(Table)), FRowId(std::move(RowId)), FMarker(Marker) {
  FList = FRowId;
  for (const TTableColumn& column : Columns) {
    FNames.push_back(QuoteIdentifier(column.Name));
    FList += ", " + FNames.back();
  }
  FSelectAll = "SELECT " + FList + " FROM " + FTable + " ORDER BY " + FRowId;
  FSelectRow = "SELECT " + FList + " FROM " + FTable + " WHERE " + FRowId + " = " + Parameter(1);
  FDelete = "DELETE FROM " + FTable + " WHERE " + FRowId + " = " + Parameter(1);
}

std::string TTableSql::SelectWhereAny(std::size_t Column, const std::vector<std::string>& Values) const {
  std::string sql;
  for (const std::string& value : Values)
    sql += (sql.empty() ? "" : " UNION ALL ") + ("SELECT " + FList + " FROM " + FTable + " WHERE " + FNames[Column] + " = " + value);
  return sql;
}

std::string TTableSql::Insert(const std::vector<std::size_t>& Columns) const {
  if (Columns.empty()) return "INSERT INTO " + FTable + " DEFAULT VALUES";
  std::string names, params;
  for (std::size_t n = 0; n < Columns.size(); ++n) {
    if (n > 0) {
      names += ", ";
      params += ", ";
    }
    names += FNames[Columns[n]];
    params += Parameter(n + 1);
  }
  return "INSERT INTO " + FTable + " (" + names + ") VALUES (" + params + ")";
}

std::string TTableSql::Update(const std::vector<std::size_t>& Columns) const {
  std::string sql = "UPDATE " + FTable + " SET ";
  for (std::size_t n = 0; n < Columns.size(); ++n) {
    if (n > 0) sql += ", ";
    sql += FNames[Columns[n]] + " = " + Parameter(n + 1);
  }
  return sql + " WHERE " + FRowId + " = " + Parameter(Columns.size() + 1);
}

std::vector<std::size_t> ColumnsToWrite(const TDataRecord& Record, const TDataRecord* Original) {
  std::vector<std::size_t> columns;
  for (std::size_t i = 0; i < Record.Values.size(); ++i)
    if (Original == nullptr ? !Record.Values[i].IsNull() : Record.Values[i] != Original->Values[i]) columns.push_back(i);
  return columns;
}

void CheckStillTheRowRead(const std::vector<TTableColumn>& Columns, const TDataRecord& Stored, const TDataRecord& Original,
                          const std::vector<std::size_t>& Changing) {
  for (std::size_t i = 0; i < Columns.size(); ++i) {
    bool checked = Columns[i].Key || std::find(Changing.begin(), Changing.end(), i) != Changing.end();
    if (checked && Stored.Values[i] != Original.Values[i]) RaiseRecordChanged();
  }
}

std::vector<std::size_t> ColumnsCheckedOnDelete(const std::vector<TTableColumn>& Columns) {
  std::vector<std::size_t> checked;
  if (std::none_of(Columns.begin(), Columns.end(), [](const TTableColumn& c) { return c.Key; }))
    for (std::size_t i = 0; i < Columns.size(); ++i) checked.push_back(i);
  return checked;
}

std::optional<std::string> WrittenText(const std::vector<TTableColumn>& Columns, const TDataRecord& Record,
                                       const std::string& Name) {
  for (std::size_t i = 0; i < Columns.size(); ++i)
    if (SameText(Columns[i].Name, Name))
      return Record.Values[i].IsNull() ? std::nullopt : std::optional(FieldText(Columns[i].Type, Record.Values[i]));
  return std::nullopt;
}

// What the table data sets on SQL databases (SQLite, PostgreSQL) share: quoting of identifiers,
// the columns they read, the SQL texts of their reads and write-throughs, and the check that a
// stored row is still the row that was read.
//
// Every text is built from the table's own column names (read from the database's catalogue,
// never from outside input), each quoted; every value is a parameter, written "?N" for SQLite
// and "$N" for PostgreSQL.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "data/record_set.h"

struct TTableColumn {
  std::string Name;
  TFieldType Type;
  bool Key = false;  // part of the primary key or of a unique constraint
};

// "name" with inner quotes doubled.
std::string QuoteIdentifier(const std::string& Identifier);

// ERecordChanged "The record was changed or deleted by another user."
[[noreturn]] void RaiseRecordChanged();

class TTableSql {
 public:
  // Table: the table's name; RowId: the SQL text naming the row's identity (a quoted column or
  // SQLite's rowid); Marker: '?' or '$'.
  TTableSql(const std::string& Table, std::string RowId, const std::vector<TTableColumn>& Columns, char Marker);

  // The row's identity first, then the columns in field order.
  const std::string& SelectAll() const { return FSelectAll; }  // every row, in identity order
  const std::string& SelectRow() const { return FSelectRow; }  // the row whose identity is parameter 1
  const std::string& Delete() const { return FDelete; }        // the row whose identity is parameter 1
  // The rows whose column equals one of Values (parameter texts, such as "?1"), in no set order:
  // one indexed search for each value, with no sorter and no table of the values to build, which
  // cost more than the search for a few rows.
  std::string SelectWhereAny(std::size_t Column, const std::vector<std::string>& Values) const;
  // Inserts the given columns (parameters 1..n in their order), or a row of defaults when none.
  std::string Insert(const std::vector<std::size_t>& Columns) const;
  // Sets the given columns (parameters 1..n) of the row whose identity is parameter n+1.
  std::string Update(const std::vector<std::size_t>& Columns) const;
  const std::string& Table() const { return FTable; }  // quoted
  // The row's identity and the columns, as a select list (for RETURNING).
  const std::string& List() const { return FList; }

 private:
  std::string Parameter(std::size_t N) const { return FMarker + std::to_string(N); }
  std::vector<std::string> FNames;  // quoted, in field order
  std::string FTable, FRowId, FList, FSelectAll, FSelectRow, FDelete;
  char FMarker;
};

// The columns a Post writes: on insert those with a value, so the others take their defaults;
// on edit the changed ones, so a concurrent change to another column survives.
std::vector<std::size_t> ColumnsToWrite(const TDataRecord& Record, const TDataRecord* Original);

// Raises RaiseRecordChanged unless Stored (the row as stored now, read inside the write's
// transaction) still holds Original's values in the key columns and in Changing. A Delete checks
// the keys, or every column of a table without keys (see ColumnsCheckedOnDelete).
void CheckStillTheRowRead(const std::vector<TTableColumn>& Columns, const TDataRecord& Stored, const TDataRecord& Original,
                          const std::vector<std::size_t>& Changing);
std::vector<std::size_t> ColumnsCheckedOnDelete(const std::vector<TTableColumn>& Columns);

// The text of the value Record holds for the column of that name (any case); none for null or an
// unknown column. What a constraint message quotes.
std::optional<std::string> WrittenText(const std::vector<TTableColumn>& Columns, const TDataRecord& Record,
                                       const std::string& Name);

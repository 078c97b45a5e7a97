// Odd tables that other programs make: declared types whose SQLite affinity differs from what
// their name suggests, and columns that take the names of the rowid. The cases came from fuzzing
// (sqlite_table/ in the fuzz corpus).
#include <gtest/gtest.h>

#include "data_fixture.h"

namespace {
// A table t with one column c of the declared type, in a database of its own.
struct TOneColumn {
  TDatabase Db;
  explicit TOneColumn(const std::string& Declared) : Db(":memory:", "CREATE TABLE t (c " + Declared + ")") {}

  // Appends Text through a data set and answers what a fresh data set reads back.
  std::string PostAndReadBack(const std::string& Text) const {
    TSQLiteTable* table = Db.Table("t");
    table->Append();
    table->FieldByName("c")->SetAsString(Text);
    table->Post();
    TSQLiteTable* fresh = Db.Table("t");
    fresh->Last();
    return fresh->FieldByName("c")->AsString();
  }
};
}  // namespace

TEST(ColumnTypes, FieldTypesFollowSQLitesAffinityRules) {
  struct Case {
    const char* Declared;
    TFieldType Type;
  };
  for (const Case& c : {Case{"DOUBLE TEXT", ftString}, Case{"FLOAT CHAR", ftString}, Case{"POINT", ftInteger},
                        Case{"CHARINT", ftInteger}, Case{"STRING", ftString}, Case{"DECIMAL(10,2)", ftString},
                        Case{"BLOB", ftString}, Case{"", ftString}, Case{"REAL", ftFloat}, Case{"BOOL REAL", ftBoolean}})
    EXPECT_EQ(TOneColumn(c.Declared).Db.Table("t")->FieldByName("c")->DataType(), c.Type) << c.Declared;
}

// What is posted reads back as posted, whatever the column's affinity would make of it.
TEST(ColumnTypes, ValuesReadBackAsPostedWhateverTheAffinity) {
  struct Case {
    const char* Declared;
    const char* Posted;
    const char* ReadBack;
  };
  for (const Case& c : {Case{"STRING", "007", "007"}, Case{"NUMERIC", "007", "007"}, Case{"DECIMAL", " 1e2", " 1e2"},
                        Case{"STRING", "1.0", "1.0"}, Case{"STRING", "alice", "alice"}, Case{"STRING", "7", "7"},
                        Case{"DOUBLE TEXT", "0.30000000000000004", "0.30000000000000004"}, Case{"", "007", "007"},
                        Case{"BOOL REAL", "true", "True"}, Case{"BOOL REAL", "false", "False"},
                        Case{"REAL", "0.30000000000000004", "0.30000000000000004"}, Case{"REAL", "-0", "0"}}) {
    SCOPED_TRACE(std::string(c.Declared) + " <- '" + c.Posted + "'");
    EXPECT_EQ(TOneColumn(c.Declared).PostAndReadBack(c.Posted), c.ReadBack);
  }
}

TEST(ColumnTypes, NumbersStoredByOthersInATextLikeColumnReadAsText) {
  TOneColumn t("STRING");
  t.Db.Connection->ExecuteScript("INSERT INTO t VALUES ('007'), (2.5)");
  TSQLiteTable* table = t.Db.Table("t");
  EXPECT_EQ(table->FieldByName("c")->AsString(), "7");  // as SQLite stored it
  table->Next();
  EXPECT_EQ(table->FieldByName("c")->AsString(), "2.5");
  // A boolean stored as a REAL by another program reads as the integer would.
  TOneColumn b("BOOL REAL");
  b.Db.Connection->ExecuteScript("INSERT INTO t VALUES (1.0), (0.0), (1e300)");
  TSQLiteTable* flags = b.Db.Table("t");
  EXPECT_EQ(flags->FieldByName("c")->AsString(), "True");
  flags->Next();
  EXPECT_EQ(flags->FieldByName("c")->AsString(), "False");
  flags->Next();
  EXPECT_EQ(flags->FieldByName("c")->AsString(), "True");
}

// A column named rowid hides SQLite's rowid: rows are then addressed by another of its names,
// and an edit of one row changes that row only.
TEST(ColumnTypes, AColumnNamedRowidDoesNotRedirectTheWrites) {
  for (const char* schema : {"CREATE TABLE t (rowid TEXT, v TEXT)", "CREATE TABLE t (rowid TEXT, _rowid_ TEXT, v TEXT)",
                             "CREATE TABLE t (\"ROWID\" INT, _Rowid_ INT, OID INTEGER PRIMARY KEY, v TEXT)"}) {
    SCOPED_TRACE(schema);
    TDatabase db(":memory:", schema);
    db.Connection->ExecuteScript("INSERT INTO t (rowid, v) VALUES (1, 'a'), (1, 'b'), (1, 'c')");
    TSQLiteTable* t = db.Table("t");
    ASSERT_TRUE(t->Locate("v", "b"));
    t->Edit();
    t->FieldByName("rowid")->SetAsString("2");
    t->Post();
    EXPECT_EQ(db.Query("SELECT rowid, v FROM t ORDER BY v"), "1|a\n2|b\n1|c\n");
    t->Delete();
    EXPECT_EQ(db.Query("SELECT v FROM t ORDER BY v"), "a\nc\n");
  }
}

TEST(ColumnTypes, ATableWhoseColumnsHideEveryRowidNameIsRefused) {
  TDatabase db(":memory:", "CREATE TABLE t (rowid TEXT, _rowid_ TEXT, oid TEXT)");
  TSQLiteTable* t = db.Table("t", false);
  try {
    t->Open();
    FAIL() << "opened";
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message(), "Table 't' cannot be edited: its columns hide every name of its rowid");
  }
  EXPECT_FALSE(t->Active());
}

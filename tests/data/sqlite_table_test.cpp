// The SQLite storage: write-through, failures, change detection, quoting, opening files.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>

#include "data/database_error.h"
#include "data/marker_scope.h"
#include "data_fixture.h"
#include "select_counter.h"

namespace {
const char* const Schema = R"(
  CREATE TABLE users (name TEXT NOT NULL UNIQUE, enabled BOOLEAN NOT NULL DEFAULT 1, since DATE, note TEXT);
  CREATE TABLE perms (user TEXT NOT NULL REFERENCES users (name) ON UPDATE CASCADE ON DELETE CASCADE,
                      perm TEXT NOT NULL);
  INSERT INTO users (name) VALUES ('ann'), ('bob');
  INSERT INTO perms VALUES ('ann', 'read'), ('bob', 'read'), ('bob', 'write');
)";

std::string Column(TDataSet* ds, const char* field) {
  std::string out;
  for (ds->First(); !ds->Eof(); ds->Next()) out += ds->FieldByName(field)->AsString() + ' ';
  return out;
}

class SQLiteTableTest : public ::testing::Test {
 protected:
  TempDir Dir;
  TDatabase Db{Dir.File("sec.db"), Schema};
};
}  // namespace

TEST_F(SQLiteTableTest, FailingPostKeepsTheStateAndTheTypedValuesForASecondTry) {
  TSQLiteTable* users = Db.Table("users");
  users->Append();
  users->FieldByName("name")->SetAsString("bob");
  users->FieldByName("enabled")->SetAsBoolean(false);
  users->FieldByName("since")->SetAsString("2024-03-05");
  try {
    users->Post();
    FAIL() << "posted a duplicate";
  } catch (const ESQLiteError& e) {
    EXPECT_STREQ(e.what(), "A user named 'bob' already exists.");
    EXPECT_EQ(e.DatabaseText(), "UNIQUE constraint failed: users.name");
  }
  EXPECT_EQ(users->State(), dsInsert);
  EXPECT_EQ(users->FieldByName("name")->AsString(), "bob");
  EXPECT_EQ(users->FieldByName("enabled")->Value(), Variant(false));
  EXPECT_EQ(users->FieldByName("since")->AsDateTime(), EncodeDate(2024, 3, 5));
  users->FieldByName("name")->SetAsString("cid");
  users->Post();
  EXPECT_EQ(Db.Query("SELECT name, enabled, since FROM users"), "ann|1|NULL\nbob|1|NULL\ncid|0|2024-03-05\n");

  // The same holds for an edit.
  ASSERT_TRUE(users->Locate("name", "cid"));
  users->Edit();
  users->FieldByName("name")->SetAsString("ann");
  EXPECT_THROW(users->Post(), EDatabaseError);
  EXPECT_EQ(users->State(), dsEdit);
  EXPECT_EQ(users->FieldByName("name")->AsString(), "ann");
  EXPECT_EQ(users->FieldByName("name")->OldValue(), Variant("cid"));
}

TEST_F(SQLiteTableTest, AnotherConnectionsCommitIsSeenOnTheNextFirst) {
  TSQLiteTable* users = Db.Table("users");
  TDatabase other(Dir.File("sec.db"));
  other.Connection->ExecuteScript("INSERT INTO users (name) VALUES ('cid'); UPDATE users SET note = 'x' WHERE name = 'ann'");
  EXPECT_EQ(users->RecordCount(), 2);  // only First reads again
  EXPECT_EQ(Column(users, "name"), "ann bob cid ");
  users->First();
  EXPECT_EQ(users->FieldByName("note")->AsString(), "x");
}

// Within a marker scope (one web request) the file is looked at once: a commit of another process
// is seen from the next scope on, one of this process at once.
TEST_F(SQLiteTableTest, AMarkerScopeSeesOtherProcessesAsAtItsFirstLookAndItsOwnCommitsAtOnce) {
  TSQLiteTable* users = Db.Table("users");
  sqlite3* elsewhere = nullptr;  // a handle the database does not know, as another process's
  ASSERT_EQ(sqlite3_open(Dir.File("sec.db").c_str(), &elsewhere), SQLITE_OK);
  const auto commitElsewhere = [&](const char* Sql) {
    ASSERT_EQ(sqlite3_exec(elsewhere, Sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(elsewhere);
  };
  {
    const TMarkerScope request;
    EXPECT_EQ(Column(users, "name"), "ann bob ");
    commitElsewhere("INSERT INTO users (name) VALUES ('cid')");
    {
      const TMarkerScope inner;
      EXPECT_EQ(Column(users, "name"), "ann bob ") << "the scope looked at the file again";
    }
    EXPECT_EQ(Column(users, "name"), "ann bob ") << "an inner scope ended the outer one";
    Db.Query("INSERT INTO users (name) VALUES ('dee')");
    EXPECT_EQ(Column(users, "name"), "ann bob cid dee ");
  }
  commitElsewhere("DELETE FROM users WHERE name = 'ann'");
  {
    const TMarkerScope request;
    EXPECT_EQ(Column(users, "name"), "bob cid dee ");
  }
  commitElsewhere("DELETE FROM users WHERE name = 'bob'");
  EXPECT_EQ(Column(users, "name"), "cid dee ") << "outside a scope every First looks";
  sqlite3_close(elsewhere);
}

TEST_F(SQLiteTableTest, FirstOverUnchangedDataRunsNoQuery) {
  TSQLiteTable* users = Db.Table("users");
  TSQLiteTable* perms = Db.Table("perms");
  TSelectCounter selects(*Db.Connection);
  users->First();
  perms->First();
  EXPECT_EQ(selects.Count(), 0);
  // A write through the connection makes each of its tables read again, once.
  users->Edit();
  users->FieldByName("note")->SetAsString("n");
  users->Post();
  int afterPost = selects.Count();  // the stored row read back
  users->First();
  perms->First();
  perms->First();
  EXPECT_EQ(selects.Count(), afterPost + 2);
}

// The connection counts every commit made through its handle, so code that writes with SQL of its
// own needs to tell nobody.
TEST_F(SQLiteTableTest, WritesThroughTheConnectionsHandleAreSeenOnTheNextFirst) {
  TSQLiteTable* users = Db.Table("users");
  std::uint64_t commits = Db.Connection->CommitCount();
  Db.Query("INSERT INTO users (name) VALUES ('cid')");
  EXPECT_EQ(Column(users, "name"), "ann bob cid ");
  Db.Query("BEGIN; UPDATE users SET name = 'dee' WHERE name = 'cid'; DELETE FROM users WHERE name = 'ann'; COMMIT");
  EXPECT_EQ(Column(users, "name"), "bob dee ");
  EXPECT_EQ(Db.Connection->CommitCount(), commits + 2);
}

TEST_F(SQLiteTableTest, ForeignKeyCascadesIntoOtherTablesAreSeen) {
  TSQLiteTable* users = Db.Table("users");
  TSQLiteTable* perms = Db.Table("perms");
  ASSERT_TRUE(users->Locate("name", "bob"));
  users->Edit();
  users->FieldByName("name")->SetAsString("rob");
  users->Post();
  EXPECT_EQ(Column(perms, "user"), "ann rob rob ");
  users->Delete();
  EXPECT_EQ(Column(perms, "user"), "ann ");
  // The cascade is enforced on every connection, not only on the one that made the schema.
  TDatabase other(Dir.File("sec.db"));
  other.Connection->ExecuteScript("DELETE FROM users WHERE name = 'ann'");
  EXPECT_EQ(Column(perms, "user"), "");
}

TEST_F(SQLiteTableTest, EditWritesOnlyTheChangedColumns) {
  TSQLiteTable* users = Db.Table("users");
  TDatabase other(Dir.File("sec.db"));
  other.Connection->ExecuteScript("UPDATE users SET note = 'theirs' WHERE name = 'ann'");
  users->Edit();
  users->FieldByName("enabled")->SetAsBoolean(false);
  users->Post();
  EXPECT_EQ(Db.Query("SELECT enabled, note FROM users WHERE name = 'ann'"), "0|theirs\n");
  std::uint64_t commits = Db.Connection->CommitCount();
  users->Edit();
  users->FieldByName("enabled")->SetAsBoolean(false);  // as stored
  users->Post();
  EXPECT_EQ(Db.Connection->CommitCount(), commits);
}

TEST_F(SQLiteTableTest, PostOfARecordDeletedMeanwhileRaisesAndKeepsTheEdit) {
  TSQLiteTable* users = Db.Table("users");
  TDatabase other(Dir.File("sec.db"));
  other.Connection->ExecuteScript("DELETE FROM users WHERE name = 'ann'");
  users->Edit();
  users->FieldByName("note")->SetAsString("mine");
  EXPECT_THROW(users->Post(), EDatabaseError);
  EXPECT_EQ(users->State(), dsEdit);
  EXPECT_EQ(Db.Query("SELECT name FROM users"), "bob\n");
}

TEST_F(SQLiteTableTest, QuotesInTableAndColumnNamesWork) {
  Db.Connection->ExecuteScript(R"(CREATE TABLE "my ""odd"" table" ("we""ird" TEXT UNIQUE, "select" INT))");
  TSQLiteTable* odd = Db.Table("my \"odd\" table");
  EXPECT_EQ(odd->Fields(0)->FieldName(), "we\"ird");
  for (const char* name : {"a", "b\"", "c"}) {
    odd->Append();
    odd->FieldByName("we\"ird")->SetAsString(name);
    odd->FieldByName("select")->SetAsInteger(1);
    odd->Post();
  }
  ASSERT_TRUE(odd->Locate("we\"ird", "b\""));
  odd->Edit();
  odd->FieldByName("select")->SetAsInteger(2);
  odd->Post();
  ASSERT_TRUE(odd->Locate("we\"ird", "a"));
  odd->Delete();
  EXPECT_EQ(Db.Query(R"(SELECT "we""ird", "select" FROM "my ""odd"" table")"), "b\"|2\nc|1\n");
  // A name that is SQL is only ever a name.
  TSQLiteTable* bad = Db.Table("users\"; DROP TABLE users; --", false);
  EXPECT_THROW(bad->Open(), EDatabaseError);
  EXPECT_EQ(Db.Query("SELECT count(*) FROM users"), "2\n");
}

TEST_F(SQLiteTableTest, ConnectionsUseWalForeignKeysAndABusyTimeout) {
  EXPECT_EQ(Db.Query("PRAGMA journal_mode"), "wal\n");
  EXPECT_EQ(Db.Query("PRAGMA foreign_keys"), "1\n");
  // A writer that holds the lock a little while is waited for, not failed.
  TDatabase other(Dir.File("sec.db"));
  other.Connection->ExecuteScript("BEGIN IMMEDIATE; INSERT INTO users (name) VALUES ('cid')");
  Db.Connection->SetBusyTimeoutMs(50);
  TSQLiteTable* users = Db.Table("users");
  users->Append();
  users->FieldByName("name")->SetAsString("dee");
  EXPECT_THROW(users->Post(), EDatabaseError);  // "database is locked" once the timeout passes
  EXPECT_EQ(users->State(), dsInsert);
  other.Connection->ExecuteScript("COMMIT");
  users->Post();
  EXPECT_EQ(Db.Query("SELECT name FROM users"), "ann\nbob\ncid\ndee\n");
}

TEST(SQLiteConnection, AFileThatCannotBeOpenedRaisesNamingFileAndReason) {
  TempDir dir;
  std::ofstream(dir.File("junk.db")) << "this is not a database, only some text that is long enough";
  struct Case {
    std::string File;
    const char* Reason;
  };
  for (const Case& c : {Case{dir.File("missing/dir/x.db"), "unable to open database file"},
                        Case{dir.File(""), "unable to open database file"},
                        Case{dir.File("junk.db"), "file is not a database"}}) {
    TDatabase db(c.File);
    try {
      db.Connection->Open();
      FAIL() << c.File;
    } catch (const EDatabaseError& e) {
      EXPECT_EQ(e.Message(), "Cannot open database '" + c.File + "': " + c.Reason);
    }
    EXPECT_FALSE(db.Connection->Connected());
  }
}

TEST(SQLiteConnection, ClosingClosesItsTablesAndExecuteScriptReportsErrors) {
  TDatabase db(":memory:", "CREATE TABLE t (x TEXT); INSERT INTO t VALUES ('a')");
  TSQLiteTable* t = db.Table("t");
  try {
    db.Connection->ExecuteScript("INSERT INTO t VALUES ('b'); INSERT INTO nowhere VALUES (1)");
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_STREQ(e.what(), "no such table: nowhere");
  }
  db.Connection->Close();
  EXPECT_FALSE(t->Active());
  EXPECT_THROW(db.Table("missing"), EDatabaseError);
}

// Rows of a few values read by value after a commit: exactly those whose text the field reads as
// one of them (a column that ignores case answers more, a blob holds the text's bytes), in rowid
// order, with the records held left as they were; a column of another affinity is not read so.
TEST(SQLiteTableReadByValue, AnswersTheRowsWhoseTextIsTheValueAsCommittedNow) {
  TempDir dir;
  TDatabase db(dir.File("by-value.db"), R"(
    CREATE TABLE t (name TEXT COLLATE NOCASE, n INTEGER, loose);
    CREATE INDEX t_name ON t (name);
    INSERT INTO t VALUES ('ann', 1, 'ann'), ('Ann', 2, 'x'), (CAST('ann' AS BLOB), 3, 'y'), ('bob', 4, 'ann');
  )");
  TSQLiteTable* t = db.Table("t");
  EXPECT_FALSE(t->IsStale());
  TDatabase other(dir.File("by-value.db"));
  other.Connection->ExecuteScript("INSERT INTO t VALUES ('ann', 5, NULL); DELETE FROM t WHERE n = 1");
  EXPECT_TRUE(t->IsStale());
  auto numbers = [](const std::vector<TDataRecord>& Records) {
    std::vector<std::int64_t> out;
    for (const TDataRecord& r : Records) out.push_back(r.Values[1].AsInteger());
    return out;
  };
  const auto ann = t->ReadRecordsWithValues(*t->FieldByName("name"), {"ann"});
  ASSERT_TRUE(ann.has_value());
  EXPECT_EQ(numbers(*ann), (std::vector<std::int64_t>{3, 5}));
  EXPECT_EQ(numbers(*t->ReadRecordsWithValues(*t->FieldByName("name"), {"Ann", "bob", "cid"})), (std::vector<std::int64_t>{2, 4}));
  EXPECT_TRUE(t->ReadRecordsWithValues(*t->FieldByName("name"), {"nobody"})->empty());
  EXPECT_EQ(t->RecordCount(), 4) << "the records held stay until First";
  EXPECT_FALSE(t->ReadRecordsWithValues(*t->FieldByName("n"), {"2"}).has_value());
  EXPECT_FALSE(t->ReadRecordsWithValues(*t->FieldByName("loose"), {"ann"}).has_value());
}

// A write that breaks a constraint of the table: the message names the value in words a person
// understands, the database's own text stays with the error for the log, and the data set keeps
// what was typed.
#include <gtest/gtest.h>

#include "data/database_error.h"
#include "data_fixture.h"

namespace {
const char* const Schema = R"(
  PRAGMA foreign_keys = ON;
  CREATE TABLE "users" ("UserName" TEXT NOT NULL UNIQUE CHECK ("UserName" <> ''), "FullName" TEXT);
  CREATE TABLE "user_permissions" (
    "UserName" TEXT NOT NULL REFERENCES "users" ("UserName") ON DELETE CASCADE ON UPDATE CASCADE,
    "Permission" TEXT NOT NULL, UNIQUE ("UserName", "Permission"));
  INSERT INTO users VALUES ('alice', 'Alice');
  INSERT INTO user_permissions VALUES ('alice', 'Read');
)";

struct TCase {
  const char* Table;
  std::vector<std::pair<const char*, const char*>> Values;  // null: left null
  const char* Message;
  const char* DatabaseText;
};

TEST(ConstraintMessage, NamesTheValueAndKeepsTheDatabaseText) {
  TempDir dir;
  TDatabase db(dir.File("c.db"), Schema);
  const TCase cases[] = {
      {"users", {{"UserName", "alice"}}, "A user named 'alice' already exists.", "UNIQUE constraint failed: users.UserName"},
      {"users", {{"UserName", ""}}, "The user name must not be empty.", "CHECK constraint failed: UserName"},
      {"users", {{"FullName", "Nobody"}}, "The user name must not be empty.", "NOT NULL constraint failed: users.UserName"},
      {"user_permissions", {{"UserName", "alice"}, {"Permission", "Read"}},
       "A user permission with user name 'alice' and permission 'Read' already exists.",
       "UNIQUE constraint failed: user_permissions.UserName, user_permissions.Permission"},
      {"user_permissions", {{"UserName", "zed"}, {"Permission", "Read"}},
       "The user permission refers to a record that does not exist.", "FOREIGN KEY constraint failed"},
  };
  for (const TCase& c : cases) {
    TSQLiteTable* table = db.Table(c.Table);
    table->Append();
    for (const auto& [field, value] : c.Values) table->FieldByName(field)->SetAsString(value);
    try {
      table->Post();
      ADD_FAILURE() << "posted " << c.Message;
    } catch (const ESQLiteError& e) {
      EXPECT_EQ(e.Message(), c.Message);
      EXPECT_EQ(e.DatabaseText(), c.DatabaseText);
    }
    EXPECT_EQ(table->State(), dsInsert) << c.Message;
    EXPECT_EQ(table->FieldByName(c.Values[0].first)->AsString(), c.Values[0].second) << "what was typed stays";
    table->Cancel();
  }
  EXPECT_EQ(db.Query("SELECT count(*) FROM users"), "1\n");
}

}  // namespace

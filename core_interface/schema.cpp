#include "core_interface/schema.h"

#include "data/sqlite_table.h"

namespace {
// Child tables name their user or group; the foreign keys carry deletes and renames over, so no
// assignment or membership outlives its user or group. The UNIQUE pairs double as the indexes
// that the cascades and the pair lookups use.
constexpr const char* kSchema = R"sql(
PRAGMA foreign_keys = ON;
CREATE TABLE IF NOT EXISTS "users" (
  "UserName" TEXT NOT NULL UNIQUE CHECK ("UserName" <> ''),
  "FullName" TEXT,
  "Password" TEXT,
  "AccessCount" INTEGER DEFAULT 0,
  "CreatedDate" DATE,
  "CreatedTime" TIME,
  "Enabled" BOOLEAN DEFAULT 1,
  "LastAccess" DATE,
  "LastAccessTime" TIME
);
CREATE TABLE IF NOT EXISTS "user_permissions" (
  "UserName" TEXT NOT NULL REFERENCES "users" ("UserName") ON DELETE CASCADE ON UPDATE CASCADE,
  "Permission" TEXT NOT NULL,
  UNIQUE ("UserName", "Permission")
);
CREATE TABLE IF NOT EXISTS "groups" (
  "GroupName" TEXT NOT NULL UNIQUE CHECK ("GroupName" <> ''),
  "GroupDescription" TEXT
);
CREATE TABLE IF NOT EXISTS "group_permissions" (
  "GroupName" TEXT NOT NULL REFERENCES "groups" ("GroupName") ON DELETE CASCADE ON UPDATE CASCADE,
  "Permission" TEXT NOT NULL,
  UNIQUE ("GroupName", "Permission")
);
CREATE TABLE IF NOT EXISTS "group_members" (
  "UserName" TEXT NOT NULL REFERENCES "users" ("UserName") ON DELETE CASCADE ON UPDATE CASCADE,
  "GroupName" TEXT NOT NULL REFERENCES "groups" ("GroupName") ON DELETE CASCADE ON UPDATE CASCADE,
  UNIQUE ("UserName", "GroupName")
);
CREATE INDEX IF NOT EXISTS "group_members_by_group" ON "group_members" ("GroupName");
CREATE TABLE IF NOT EXISTS "permissions" (
  "Permission" TEXT NOT NULL CHECK ("Permission" <> ''),
  "Items" TEXT,
  "FormName" TEXT NOT NULL DEFAULT '',
  "Action" INTEGER,
  UNIQUE ("Permission", "FormName")
);
)sql";
}  // namespace

void CreateSecuritySchema(TSQLiteConnection& Connection) { Connection.ExecuteScript(kSchema); }

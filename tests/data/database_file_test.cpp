// The database file under a running server: deleted or replaced (every write refused, no new
// file made, nothing mixed into the file now at the path), write-protected for a while (writes
// work again once it is writable), locked by another program while a handle opens, full. Each
// failure reaches a person in plain words, with SQLite's own words kept for the log.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <thread>

#include "data/database_error.h"
#include "data_fixture.h"
#include "failing_vfs.h"

namespace {
const char* const Schema = "CREATE TABLE users (name TEXT NOT NULL UNIQUE)";

// Appends a user through Table; the error's message and database text, or "" when stored.
std::pair<std::string, std::string> AddUser(TSQLiteTable& Table, const std::string& Name) {
  Table.Append();
  Table.FieldByName("name")->SetAsString(Name);
  try {
    Table.Post();
    return {"", ""};
  } catch (const EDatabaseError& e) {
    Table.Cancel();
    return {e.Message(), e.DatabaseText()};
  }
}

// The integrity and the rows of a file, read by a handle of its own.
std::string Contents(const std::string& Path) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(Path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  std::string out;
  for (const char* sql : {"PRAGMA integrity_check", "SELECT name FROM users ORDER BY rowid"}) {
    sqlite3_exec(
        db, sql,
        [](void* text, int, char** values, char**) {
          *static_cast<std::string*>(text) += std::string(values[0] ? values[0] : "NULL") + "\n";
          return 0;
        },
        &out, nullptr);
  }
  sqlite3_close(db);
  return out;
}

std::string Bytes(const std::string& Path) {
  std::ifstream in(Path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}
}  // namespace

TEST(DatabaseFile, ADeletedOrReplacedFileRefusesEveryWriteAndIsLeftAsItIs) {
  for (const bool replaced : {false, true}) {
    SCOPED_TRACE(replaced ? "replaced" : "deleted");
    TempDir dir;
    const std::string path = dir.File("sec.db");
    TDatabase keeper(path, Schema);  // keeps a handle of its own, as a session's kept handle would
    keeper.Connection->Handle();
    TDatabase server(path);
    TSQLiteTable* users = server.Table("users");
    ASSERT_EQ(AddUser(*users, "ann").first, "");  // its handle goes back to the pool
    std::string replacement;
    if (replaced) {
      TDatabase other(dir.File("other.db"), Schema + std::string("; INSERT INTO users VALUES ('zed')"));
      other.Connection->Close();
      replacement = Bytes(dir.File("other.db"));
      std::filesystem::rename(dir.File("other.db"), path);
    } else {
      std::filesystem::remove(path);
    }
    testing::internal::CaptureStderr();
    EXPECT_EQ(AddUser(*users, "bob").first, kDatabaseMovedMessage);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("'" + path + "': the file was deleted or replaced"), std::string::npos) << log;
    // A connection opened now is refused too rather than handed a new or another file.
    {
      TDatabase late(path);
      EXPECT_EQ(AddUser(*late.Table("users"), "cid").first, kDatabaseMovedMessage);
    }
    EXPECT_EQ(std::filesystem::exists(path), replaced) << "no new empty file";
    if (replaced) {
      server.Connection->Close();
      keeper.Connection->Close();
      EXPECT_EQ(Bytes(path), replacement) << "nothing was written to the file now at the path";
      EXPECT_FALSE(std::filesystem::exists(path + "-wal")) << "the old log is not left beside it";
      EXPECT_EQ(Contents(path), "ok\nzed\n");
    }
  }
}

TEST(DatabaseFile, AWriteProtectedSpellEndsOnceTheFileIsWritable) {
  TempDir dir;
  TDatabase server(failing_vfs::Uri(dir.File("sec.db")), Schema);
  TSQLiteTable* users = server.Table("users");
  failing_vfs::SetWriteProtected(true);
  server.Connection->Close();  // the pool's handles go; new ones open read-only
  users = server.Table("users");
  const auto [message, text] = AddUser(*users, "ann");
  EXPECT_EQ(message, "The database cannot be written; nothing was changed.");
  EXPECT_EQ(text, "attempt to write a readonly database");
  failing_vfs::SetWriteProtected(false);
  EXPECT_EQ(AddUser(*users, "ann").first, "") << "the read-only handle was not pooled";
}

TEST(DatabaseFile, AWalOrShmLeftWriteProtectedGetsTheDatabasesWritePermissionsBack) {
  TempDir dir;
  const std::string path = dir.File("sec.db");
  sqlite3* other = nullptr;  // another program keeps the -wal and -shm in place
  sqlite3_open(path.c_str(), &other);
  sqlite3_exec(other, "PRAGMA journal_mode = WAL; CREATE TABLE users (name TEXT)", nullptr, nullptr, nullptr);
  chmod((path + "-shm").c_str(), 0444);
  TDatabase server(path);
  server.Table("users");
  struct stat info {};
  stat((path + "-shm").c_str(), &info);
  EXPECT_EQ(info.st_mode & 0777, 0644u);
  sqlite3_close(other);
}

TEST(DatabaseFile, AHandleOpeningWhileAnotherProgramHoldsTheLockWaitsForIt) {
  TempDir dir;
  const std::string path = dir.File("sec.db");
  sqlite3* other = nullptr;
  sqlite3_open(path.c_str(), &other);
  ASSERT_EQ(sqlite3_exec(other, "PRAGMA journal_mode = WAL; PRAGMA locking_mode = EXCLUSIVE; CREATE TABLE users (name TEXT)",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  std::thread release([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    sqlite3_close(other);
  });
  TDatabase server(path);
  EXPECT_NO_THROW(server.Table("users"));  // the pragmas wait out the busy timeout, not fail at once
  release.join();
}

TEST(DatabaseFile, AFullDiskIsSaidInPlainWords) {
  TempDir dir;
  TDatabase server(failing_vfs::Uri(dir.File("sec.db")), Schema);
  TSQLiteTable* users = server.Table("users");
  failing_vfs::SetFailWhen([] { return true; }, SQLITE_FULL);
  const auto [message, text] = AddUser(*users, "ann");
  failing_vfs::SetFailWhen({});
  EXPECT_EQ(message, "The database is full; nothing was changed.");
  EXPECT_EQ(text, "database or disk is full");
  EXPECT_EQ(AddUser(*users, "ann").first, "");
}

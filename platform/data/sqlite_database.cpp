#include "data/sqlite_database.h"

#include <sqlite3.h>

#include <filesystem>

#include "data/sqlite_statement.h"
#include "data/sqlite_table.h"

namespace {
bool IsInMemory(const std::string& Name) {
  return Name == ":memory:" || Name.find("mode=memory") != std::string::npos;
}

// The name under which a file is shared: its canonical path, so that two spellings of one file
// share it. A URI stays as it is (it may name a VFS); sharing is an economy, never a condition of
// seeing changes, which the watch handle sees whoever commits.
std::string SharingKey(const std::string& Name) {
  if (Name.rfind("file:", 0) == 0) return Name;
  std::error_code error;
  std::filesystem::path path = std::filesystem::weakly_canonical(std::filesystem::absolute(Name), error);
  return error ? Name : path.string();
}
}  // namespace

TSQLiteHandle::TSQLiteHandle(sqlite3* ADb, TSQLiteDatabase& ADatabase) : Db(ADb), Database(ADatabase) {}

TSQLiteHandle::~TSQLiteHandle() {
  Statements.clear();  // finalized before the handle closes
  sqlite3_close_v2(Db);
}

TSQLiteStatement& TSQLiteHandle::Statement(const std::string& Sql) {
  auto& slot = Statements[Sql];
  if (!slot) slot = std::make_unique<TSQLiteStatement>(Db, Sql);
  return *slot;
}

TSQLiteDatabase::TSQLiteDatabase(std::string Name, bool Shared) : FName(std::move(Name)), FShared(Shared) {}

TSQLiteDatabase::~TSQLiteDatabase() = default;

std::shared_ptr<TSQLiteDatabase> TSQLiteDatabase::Open(const std::string& Name) {
  auto create = [&](bool Shared) {
    std::shared_ptr<TSQLiteDatabase> database(new TSQLiteDatabase(Name, Shared));
    database->FWatch = database->OpenHandle();
    return database;
  };
  if (IsInMemory(Name)) return create(false);
  return SharedDatabase<TSQLiteDatabase>(SharingKey(Name), [&] { return create(true); });
}

std::unique_ptr<TSQLiteHandle> TSQLiteDatabase::OpenHandle() {
  auto fail = [&](const std::string& reason) -> EDatabaseError {
    return EDatabaseError("Cannot open database '" + FName + "': " + reason);
  };
  if (FName.empty()) throw fail("no database name");
  sqlite3* raw = nullptr;
  int rc = sqlite3_open_v2(FName.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI, nullptr);
  auto handle = std::make_unique<TSQLiteHandle>(raw, *this);
  if (rc != SQLITE_OK) throw fail(raw != nullptr ? sqlite3_errmsg(raw) : sqlite3_errstr(rc));
  // These are the first statements that read the file, so they also find a file that is no
  // database. journal_mode leaves an in-memory database as it is.
  for (const char* pragma : {"PRAGMA foreign_keys = ON", "PRAGMA journal_mode = WAL"})
    if (sqlite3_exec(raw, pragma, nullptr, nullptr, nullptr) != SQLITE_OK) throw fail(sqlite3_errmsg(raw));
  // Every commit on the handle counts, whoever wrote: the tables' own writes, foreign-key
  // cascades, and code that writes through a connection's Handle().
  sqlite3_commit_hook(
      raw,
      [](void* Self) {
        auto* h = static_cast<TSQLiteHandle*>(Self);
        h->Database.CountCommit();
        if (h->User != nullptr) h->User->CountCommit();
        return 0;
      },
      handle.get());
  return handle;
}

TSQLiteHandle* TSQLiteDatabase::Acquire() {
  if (!FShared) return FWatch.get();
  std::unique_ptr<TSQLiteHandle> handle = FIdle.Take();
  return (handle ? std::move(handle) : OpenHandle()).release();
}

void TSQLiteDatabase::Release(TSQLiteHandle* Handle) {
  if (!FShared) return;
  Handle->User = nullptr;
  std::unique_ptr<TSQLiteHandle> owned(Handle);
  // A handle left inside a transaction (code that began one and never ended it) is not reused.
  if (sqlite3_get_autocommit(Handle->Db) != 0) FIdle.Put(std::move(owned));
}

TChangeMarker TSQLiteDatabase::Marker() {
  std::lock_guard guard(FWatchLock);
  const std::uint64_t commits = FCommits.load();
  TSQLiteStatement& s = FWatch->Statement("PRAGMA data_version");
  TSQLiteStatement::TUse use(s);
  s.Step();
  return {s.ColumnInteger(0), commits};
}

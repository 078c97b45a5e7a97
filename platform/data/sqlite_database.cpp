#include "data/sqlite_database.h"

#include <sqlite3.h>

#include <filesystem>
#include <map>

#include "data/sqlite_statement.h"
#include "data/sqlite_table.h"

namespace {
// Idle handles kept per database; more are opened under load and closed when given back.
constexpr std::size_t kIdleHandles = 8;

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
  if (IsInMemory(Name)) {
    std::shared_ptr<TSQLiteDatabase> database(new TSQLiteDatabase(Name, false));
    database->FWatch = database->OpenHandle();
    return database;
  }
  static std::mutex lock;
  static std::map<std::string, std::weak_ptr<TSQLiteDatabase>> open;
  const std::string key = SharingKey(Name);
  std::lock_guard guard(lock);
  if (auto database = open[key].lock()) return database;
  std::erase_if(open, [](const auto& entry) { return entry.second.expired(); });
  std::shared_ptr<TSQLiteDatabase> database(new TSQLiteDatabase(Name, true));
  database->FWatch = database->OpenHandle();
  open[key] = database;
  return database;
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
  {
    std::lock_guard guard(FPoolLock);
    if (!FIdle.empty()) {
      TSQLiteHandle* handle = FIdle.back().release();
      FIdle.pop_back();
      return handle;
    }
  }
  return OpenHandle().release();
}

void TSQLiteDatabase::Release(TSQLiteHandle* Handle) {
  if (!FShared) return;
  Handle->User = nullptr;
  std::unique_ptr<TSQLiteHandle> owned(Handle);
  // A handle left inside a transaction (code that began one and never ended it) is not reused.
  if (sqlite3_get_autocommit(Handle->Db) == 0) return;
  std::lock_guard guard(FPoolLock);
  if (FIdle.size() < kIdleHandles) FIdle.push_back(std::move(owned));
}

TChangeMarker TSQLiteDatabase::Marker() {
  std::lock_guard guard(FWatchLock);
  const std::uint64_t commits = FCommits.load();
  TSQLiteStatement& s = FWatch->Statement("PRAGMA data_version");
  TSQLiteStatement::TUse use(s);
  s.Step();
  return {s.ColumnInteger(0), commits};
}

TSQLiteDatabase::TSnapshot TSQLiteDatabase::Read(TSQLiteHandle& Handle, const TLoad& Load) {
  // The marker is taken first: a commit that lands while the rows are read makes the next
  // First read them again rather than be missed.
  const TChangeMarker marker = Marker();
  return {std::make_shared<const TRecordSet>(Load(Handle)), marker};
}

TSQLiteDatabase::TSnapshot TSQLiteDatabase::Snapshot(const std::string& Key, TSQLiteHandle& Handle, const TLoad& Load) {
  TTable* table;
  {
    std::lock_guard guard(FTablesLock);
    auto& slot = FTables[Key];
    if (!slot) slot = std::make_unique<TTable>();
    table = slot.get();
  }
  std::lock_guard guard(table->Lock);
  const TChangeMarker marker = Marker();
  if (table->Current.Rows && table->Current.Marker == marker) return table->Current;
  // Replaced only once the new rows are read: a failing read leaves the current snapshot. The
  // marker says only that the database changed: rows all as they were keep the current snapshot,
  // and a new one takes over the records and indexes that the change left alone.
  std::vector<TDataRecord> rows = Load(Handle);
  if (!table->Current.Rows) {
    table->Current = {std::make_shared<const TRecordSet>(std::move(rows)), marker};
    return table->Current;
  }
  auto next = std::make_shared<const TRecordSet>(std::move(rows), *table->Current.Rows);
  if (!next->SameRecords(*table->Current.Rows)) table->Current.Rows = std::move(next);
  table->Current.Marker = marker;
  return table->Current;
}

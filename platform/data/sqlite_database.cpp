#include "data/sqlite_database.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <map>
#include <optional>

#include "data/database_error.h"
#include "data/marker_scope.h"
#include "data/sqlite_statement.h"
#include "data/sqlite_table.h"

namespace {
// A file as the file system knows it, whatever path names it.
struct TFileId {
  dev_t Device;
  ino_t Inode;
  bool operator==(const TFileId&) const = default;
};

std::optional<TFileId> FileIdOf(const std::string& Path) {
  struct stat info {};
  if (stat(Path.c_str(), &info) != 0) return std::nullopt;
  return TFileId{info.st_dev, info.st_ino};
}

// The file each path named when this process first opened it.
class TOpenedFiles {
 public:
  std::optional<TFileId> Find(const std::string& Path) {
    std::lock_guard guard(FLock);
    auto found = FFiles.find(Path);
    return found == FFiles.end() ? std::nullopt : std::optional(found->second);
  }
  void Remember(const std::string& Path, TFileId Id) {
    std::lock_guard guard(FLock);
    FFiles.emplace(Path, Id);
  }

 private:
  std::mutex FLock;
  std::map<std::string, TFileId> FFiles;
};

TOpenedFiles& OpenedFiles() {
  static TOpenedFiles files;
  return files;
}

constexpr int kOpeningBusyTimeoutMs = 5000;

// A -wal or -shm made while the database was write-protected copies its mode, and keeps it after
// the database is writable again, which would keep every later handle read-only: it is given the
// database's write permissions back.
void RestoreWritePermissions(const std::string& Database) {
  struct stat db {};
  if (stat(Database.c_str(), &db) != 0 || (db.st_mode & 0222) == 0) return;
  for (const char* suffix : {"-wal", "-shm"}) {
    const std::string side = Database + suffix;
    struct stat info {};
    if (stat(side.c_str(), &info) == 0 && (info.st_mode & db.st_mode & 0222) != (db.st_mode & 0222))
      chmod(side.c_str(), (info.st_mode | (db.st_mode & 0222)) & 07777);
  }
}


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

TSQLiteDatabase::TSQLiteDatabase(std::string Name, bool Shared)
    : FName(std::move(Name)), FShared(Shared), FKey(Shared ? SharingKey(FName) : std::string()), FSerial([] {
        static std::atomic<std::uint64_t> Made{0};
        return ++Made;
      }()) {}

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

std::string TSQLiteDatabase::MarkMoved(const std::string& Reason) {
  const std::string text = "Database '" + FPath + "': " + Reason + "; every write is refused until the server restarts";
  if (!FMoved.exchange(true)) {
    std::cerr << text << std::endl;
    // SQLite leaves the log of a file that moved where it is; the file now at the path must not
    // be read with it. Only the very files this database's handles use go: they keep them open.
    std::lock_guard guard(FLogLock);
    for (const auto& [path, id] : FLogFiles)
      if (const auto now = FileIdOf(path); now && now->Device == id.first && now->Inode == id.second) unlink(path.c_str());
  }
  return text;
}

void TSQLiteDatabase::RaiseMoved(const std::string& Reason) {
  throw ESQLiteError(kDatabaseMovedMessage, SQLITE_CANTOPEN, MarkMoved(Reason));
}

bool TSQLiteDatabase::StillTheFileOpened() {
  if (FPath.empty()) return true;
  if (FMoved) return false;
  if (FileIdOf(FPath) == OpenedFiles().Find(FKey)) return true;
  MarkMoved("the file was deleted or replaced while open");
  return false;
}

std::unique_ptr<TSQLiteHandle> TSQLiteDatabase::OpenHandle() {
  // The process's first open of the file names it and says why in the message; later opens run
  // under a page, which shows a plain message while the log keeps this text.
  const bool first = !FShared || !OpenedFiles().Find(FKey);
  auto fail = [&](sqlite3* Db, const std::string& Reason) -> ESQLiteError {
    const std::string text = "Cannot open database '" + FName + "': " + Reason;
    const int code = Db != nullptr ? sqlite3_extended_errcode(Db) : SQLITE_CANTOPEN;
    return ESQLiteError(first ? text : PlainSQLiteMessage(code, text), code, text);
  };
  if (FName.empty()) throw fail(nullptr, "no database name");
  if (FMoved) RaiseMoved("the file was deleted or replaced while open");
  // Only the process's first open may create the file: a later one that finds it gone must not
  // make a new empty one beside the handles that still write to the deleted one.
  const std::optional<TFileId> opened = FShared ? OpenedFiles().Find(FKey) : std::nullopt;
  sqlite3* raw = nullptr;
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_URI | (opened ? 0 : SQLITE_OPEN_CREATE);
  int rc = sqlite3_open_v2(FName.c_str(), &raw, flags, nullptr);
  auto handle = std::make_unique<TSQLiteHandle>(raw, *this);
  if (rc != SQLITE_OK) {
    if (opened) RaiseMoved("the file is gone");
    throw fail(raw, raw != nullptr ? sqlite3_errmsg(raw) : sqlite3_errstr(rc));
  }
  if (FShared) {
    // The file this handle opened must be the one the process opened first, checked before
    // anything of it (or of a write-ahead log that the file it replaced left) is read.
    if (FPath.empty()) FPath = sqlite3_db_filename(raw, "main");
    const std::optional<TFileId> id = FileIdOf(FPath);
    if (opened && id != opened) RaiseMoved("the path names another file than the one first opened");
    if (!opened && id) OpenedFiles().Remember(FKey, *id);
    RestoreWritePermissions(FPath);
  }
  // The busy timeout comes first: the pragmas below wait for a writer like any statement.
  sqlite3_busy_timeout(raw, kOpeningBusyTimeoutMs);
  // These are the first statements that read the file, so they also find a file that is no
  // database. journal_mode leaves an in-memory database as it is. Temporary data stays in memory:
  // each write inside a longer transaction is a savepoint, whose journal of the pages it changed
  // (a row, its indexes, its audit entry) would otherwise spill to a temporary file at every write.
  for (const char* pragma : {"PRAGMA foreign_keys = ON", "PRAGMA journal_mode = WAL", "PRAGMA temp_store = MEMORY"})
    if (sqlite3_exec(raw, pragma, nullptr, nullptr, nullptr) != SQLITE_OK) throw fail(raw, sqlite3_errmsg(raw));
  handle->ReadOnly = sqlite3_db_readonly(raw, "main") == 1;
  if (FShared) {
    // The file is still the one first opened, so the log beside it now is the one its handles use.
    std::lock_guard guard(FLogLock);
    FLogFiles.clear();
    for (const char* suffix : {"-wal", "-shm"})
      if (const auto id = FileIdOf(FPath + suffix)) FLogFiles.push_back({FPath + suffix, {id->Device, id->Inode}});
  }
  // Every commit on the handle counts, whoever wrote: the tables' own writes, foreign-key
  // cascades, and code that writes through a connection's Handle().
  sqlite3_commit_hook(
      raw,
      [](void* Self) {
        auto* h = static_cast<TSQLiteHandle*>(Self);
        if (!h->Database.StillTheFileOpened()) return 1;  // rolled back: the file is no longer the one opened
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
  if (!handle) return OpenHandle().release();
  StillTheFileOpened();  // a file deleted or replaced is logged now; its writes are refused at commit
  return handle.release();
}

void TSQLiteDatabase::Release(TSQLiteHandle* Handle) {
  if (!FShared) return;
  Handle->User = nullptr;
  std::unique_ptr<TSQLiteHandle> owned(Handle);
  // A handle left inside a transaction (code that began one and never ended it) is not reused,
  // nor one that SQLite opened read-only, so writes work again once the file is writable.
  if (sqlite3_get_autocommit(Handle->Db) != 0 && !Handle->ReadOnly) FIdle.Put(std::move(owned));
}

TChangeMarker TSQLiteDatabase::Marker() {
  // A scope's look holds while this process has not committed since: its own commits move the
  // watch's data_version too, which is then read again.
  if (const TMarkerScope::TLook* kept = TMarkerScope::Kept(FSerial); kept != nullptr && kept->Commits == FCommits.load())
    return {kept->DataVersion, kept->Commits};
  std::lock_guard guard(FWatchLock);
  const std::uint64_t commits = FCommits.load();
  TSQLiteStatement& s = FWatch->Statement("PRAGMA data_version");
  TSQLiteStatement::TUse use(s);
  s.Step();
  const std::int64_t version = s.ColumnInteger(0);
  TMarkerScope::Keep({FSerial, version, commits});
  return {version, commits};
}

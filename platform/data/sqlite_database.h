// TSQLiteDatabase: what the connections of one process share about one database file.
//
// - A pool of SQLite handles. A connection leases one for each operation (or keeps one while
//   code uses its Handle()), so sessions share a few handles instead of opening one each; each
//   handle keeps its prepared statements.
// - The change marker: a watch handle that never writes, whose data_version moves on every
//   commit by any other handle (this process's or another's), and a count of the commits of
//   this process's handles, taken by their commit hooks. Inside a marker scope the watch is read
//   once (data/marker_scope.h).
// - One snapshot of each table's records, shared by every data set on it (shared_database.h).
// A file is shared under its canonical path; an in-memory database belongs to its connection
// alone (one handle, which also watches).
// - The file's identity: only the first open of a file in a process may create it. Each handle
//   opened later, each lease of a pooled handle and each commit first checks that the path still
//   names the file (device and inode) opened first; once it does not (the file was deleted or
//   replaced), every write is refused with a plain message and the log says why, so no write
//   goes to a deleted file; the -wal and -shm of the file that went are removed from beside the
//   one now at the path, which would otherwise be read with them.
// - A handle that SQLite opened read-only (the file was write-protected) serves its user and is
//   closed, never pooled, so writes work again as soon as the file is writable; a -wal or -shm
//   made while it was write-protected gets the file's write permissions back.
// Thread-safe: sessions on a worker pool use it in parallel.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "data/shared_database.h"

struct sqlite3;
class TSQLiteConnection;
class TSQLiteStatement;

// What a reader has seen change (see above); equal markers mean no commit in between.
struct TChangeMarker {
  std::int64_t DataVersion = 0;
  std::uint64_t Commits = 0;
  bool operator==(const TChangeMarker&) const = default;
};

// One SQLite handle of a pool, with the statements prepared on it.
struct TSQLiteHandle {
  TSQLiteHandle(sqlite3* Db, class TSQLiteDatabase& Database);
  ~TSQLiteHandle();
  TSQLiteHandle(const TSQLiteHandle&) = delete;
  TSQLiteHandle& operator=(const TSQLiteHandle&) = delete;
  // A statement prepared once for its SQL text.
  TSQLiteStatement& Statement(const std::string& Sql);

  sqlite3* Db;
  TSQLiteDatabase& Database;
  TSQLiteConnection* User = nullptr;  // the connection leasing it, whose commits it counts
  bool ReadOnly = false;              // SQLite opened the file read-only
  // Set by the owner of the transaction open on the handle when it gives the transaction up whole
  // on any failure (rolls it back, raises on): the writes inside it then take no savepoint each.
  bool WholeTransaction = false;
  std::unordered_map<std::string, std::unique_ptr<TSQLiteStatement>> Statements;
};

class TSQLiteDatabase {
 public:
  // The shared database of Name (EDatabaseError "Cannot open database 'X': reason" when the
  // process opens it first; a plain message, with that text for the log, afterwards).
  static std::shared_ptr<TSQLiteDatabase> Open(const std::string& Name);
  ~TSQLiteDatabase();

  const std::string& Name() const { return FName; }
  // A handle of the pool for one user at a time; Release gives it back.
  TSQLiteHandle* Acquire();
  void Release(TSQLiteHandle* Handle);
  TChangeMarker Marker();
  void CountCommit() { ++FCommits; }
  // False once the path no longer names the file first opened (see above); says so in the log once.
  bool StillTheFileOpened();
  // The commits of this process so far (Marker's Commits), without a look at the file.
  std::uint64_t CommitCount() const { return FCommits.load(); }

  using TSnapshots = TTableSnapshots<TSQLiteHandle, TChangeMarker>;
  using TSnapshot = TSnapshots::TSnapshot;
  // The shared records of a table read by Key (its name and columns): the current snapshot when
  // no commit came since it was read, else the one Load reads through Handle.
  TSnapshot Snapshot(const std::string& Key, TSQLiteHandle& Handle, const TSnapshots::TLoad& Load) {
    return FSnapshots.Shared(Key, [this] { return Marker(); }, Handle, Load);
  }
  // Reads with Load outside the shared snapshots (a handle inside a transaction of its own).
  TSnapshot Read(TSQLiteHandle& Handle, const TSnapshots::TLoad& Load) { return TSnapshots::Private(Marker(), Handle, Load); }

 private:
  explicit TSQLiteDatabase(std::string Name, bool Shared);
  std::unique_ptr<TSQLiteHandle> OpenHandle();
  // Records that the file was deleted or replaced: the first time, logs Reason and removes the
  // file's -wal and -shm (see above). Answers the text for the log.
  std::string MarkMoved(const std::string& Reason);
  // Raises the plain message of a file that was deleted or replaced, with MarkMoved's text.
  [[noreturn]] void RaiseMoved(const std::string& Reason);

  const std::string FName;
  const bool FShared;
  const std::string FKey;  // the name it is shared under
  std::string FPath;  // of the file as SQLite opened it; empty in memory
  // The -wal and -shm that this database's handles use, by path and file-system identity.
  std::mutex FLogLock;
  std::vector<std::pair<std::string, std::pair<std::uint64_t, std::uint64_t>>> FLogFiles;
  std::atomic<bool> FMoved{false};
  std::atomic<std::uint64_t> FCommits{0};
  const std::uint64_t FSerial;  // names it to a marker scope (data/marker_scope.h)
  std::mutex FWatchLock;
  std::unique_ptr<TSQLiteHandle> FWatch;  // for a private database, also its one pool handle
  TIdleHandles<TSQLiteHandle> FIdle;
  TSnapshots FSnapshots;
};

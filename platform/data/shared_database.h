// What the shared databases of the SQL back ends (sqlite_database.h, pg_database.h) keep alike:
// the one database object per name that the connections of a process share, the idle handles of
// its pool, and one snapshot of each table's records.
// Thread-safe: sessions on a worker pool use them in parallel.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "data/record_set.h"

// The database shared under Key, made by Make when no connection holds one; it lives while one does.
template <class TDatabase, class F>
std::shared_ptr<TDatabase> SharedDatabase(const std::string& Key, F Make) {
  static std::mutex lock;
  static std::map<std::string, std::weak_ptr<TDatabase>> open;
  std::lock_guard guard(lock);
  if (auto database = open[Key].lock()) return database;
  std::erase_if(open, [](const auto& entry) { return entry.second.expired(); });
  std::shared_ptr<TDatabase> database = Make();
  open[Key] = database;
  return database;
}

// The idle handles of a pool: more are opened under load, and those given back beyond a few are
// closed.
template <class THandle>
class TIdleHandles {
 public:
  // The handle given back last that Usable accepts (those it refuses are closed); null when none.
  template <class F>
  std::unique_ptr<THandle> Take(F Usable) {
    std::lock_guard guard(FLock);
    while (!FIdle.empty()) {
      std::unique_ptr<THandle> handle = std::move(FIdle.back());
      FIdle.pop_back();
      if (Usable(*handle)) return handle;
    }
    return nullptr;
  }
  std::unique_ptr<THandle> Take() {
    return Take([](const THandle&) { return true; });
  }
  void Put(std::unique_ptr<THandle> Handle) {
    std::lock_guard guard(FLock);
    if (FIdle.size() < kKept) FIdle.push_back(std::move(Handle));
  }
  void Clear() {
    std::lock_guard guard(FLock);
    FIdle.clear();
  }

 private:
  static constexpr std::size_t kKept = 8;
  std::mutex FLock;
  std::vector<std::unique_ptr<THandle>> FIdle;
};

// One snapshot of each table's records, shared by every data set on it, with its lookup indexes.
// A snapshot is immutable; once the table's change marker (TMarker: equal markers mean no commit
// in between) moves, the next reader reads the table again, and rows that differ make a new
// snapshot, while the old one lives on in the data sets still reading it.
template <class THandle, class TMarker>
class TTableSnapshots {
 public:
  struct TSnapshot {
    std::shared_ptr<const TRecordSet> Rows;
    TMarker Marker{};  // as it was before the rows were read
  };
  using TLoad = std::function<std::vector<TDataRecord>(THandle& Handle)>;

  // The shared records of the table read by Key (its name and columns): the current snapshot when
  // Marker() answers what it was read at, else the one Load reads through Handle.
  template <class FMarker>
  TSnapshot Shared(const std::string& Key, FMarker Marker, THandle& Handle, const TLoad& Load) {
    TTable* table;
    {
      std::lock_guard guard(FTablesLock);
      auto& slot = FTables[Key];
      if (!slot) slot = std::make_unique<TTable>();
      table = slot.get();
    }
    std::lock_guard guard(table->Lock);
    const TMarker marker = Marker();
    if (table->Current.Rows && table->Current.Marker == marker) return table->Current;
    // Replaced only once the new rows are read: a failing read leaves the current snapshot. The
    // marker says only that the table may have changed: rows all as they were keep the current
    // snapshot, and a new one takes over the records and indexes that the change left alone.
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

  // Reads with Load outside the shared snapshots (a handle inside a transaction of its own). The
  // marker is taken first: a commit that lands while the rows are read makes the next First read
  // them again rather than be missed.
  static TSnapshot Private(const TMarker& Marker, THandle& Handle, const TLoad& Load) {
    return {std::make_shared<const TRecordSet>(Load(Handle)), Marker};
  }

 private:
  struct TTable {
    std::mutex Lock;  // one reader loads while the others wait for its snapshot
    TSnapshot Current;
  };
  std::mutex FTablesLock;
  std::unordered_map<std::string, std::unique_ptr<TTable>> FTables;
};

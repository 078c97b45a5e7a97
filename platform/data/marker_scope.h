// TMarkerScope: while one is open on a thread, a database's file is looked at once for the commits
// of other processes, at the scope's first ask, and that look holds for the rest of the scope; the
// commits of this process still count at once. Code in the scope then sees a database as it was
// at that look plus this process's own writes, as if it had run at that moment, and a request that
// checks a dozen tables for changes pays one look instead of one per table. Another process's
// commit made meanwhile is seen at the next scope, so a scope spans one request at most. Scopes
// nest: an inner one keeps to the outer one's looks.
#pragma once

#include <cstdint>
#include <vector>

class TMarkerScope {
 public:
  TMarkerScope();
  ~TMarkerScope();
  TMarkerScope(const TMarkerScope&) = delete;
  TMarkerScope& operator=(const TMarkerScope&) = delete;

  // One database's look: its data version then, and this process's commits to it at that moment.
  struct TLook {
    std::uint64_t Database;  // the database's serial, never reused in a process
    std::int64_t DataVersion;
    std::uint64_t Commits;
  };
  // The look the scope open on this thread took at Database; null outside a scope or before it looked.
  static const TLook* Kept(std::uint64_t Database);
  // Keeps Look in the scope open on this thread; nothing outside a scope.
  static void Keep(const TLook& Look);

 private:
  bool FOutermost;
  std::vector<TLook> FLooks;
};

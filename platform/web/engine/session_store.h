// TSessionStore: the web sessions of one server, found by a random id that the browser keeps in a
// cookie. A session lives while it is used: one idle for the idle timeout is dropped. Sessions
// start as guests (not signed in), which anyone can create without limit by sending requests
// without a cookie: guests have a short idle timeout, a quota per client address and a cap of
// their own. A new guest past its address's quota evicts that address's least recently used
// guest; past the cap, the least recently used guest of the address holding the most, so a flood
// from one address evicts only its own. A guest whose event is under way (a sign-in being checked)
// is never evicted. Signing in (Renew) makes a session count against the signed-in caps and
// timeout only, so guests never refuse nor evict a signed-in session; a user at the per-user cap
// who signs in again ends that user's least recently used session, never anybody else's. A session
// that leaves the store (removed, expired, or with the store) is ended: the requests still
// waiting in its queue are answered without running, and nothing of it runs afterwards but, for a
// signed-in session the store itself ended (expired, or at the per-user cap), SessionEnded in the
// session's own turn. Expired sessions leave when a thread of the store wakes at the next
// expiry, without waiting for a request to come along.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "web/engine/application.h"
#include "web/engine/serial_queue.h"

// One browser session as the engine keeps it: its id, its application object and the serial
// queue its requests run in. The application object is touched only by the session's own
// requests, which the queue runs one at a time.
class TWebSession {
 public:
  // QueueLimit: requests that may wait for their turn; past it the session's requests get 503.
  TWebSession(TWorkerPool& Pool, std::size_t QueueLimit);
  virtual ~TWebSession();
  TWebSession(const TWebSession&) = delete;
  TWebSession& operator=(const TWebSession&) = delete;

  // The current id; set by the store once the object is built. It changes only in
  // TSessionStore::Renew, which only the session's own request calls, so that request and the
  // store (under its lock) are the only readers.
  const std::string& Id() const { return FId; }
  TIWApplication& App() { return FApp; }
  TSerialQueue& Queue() { return *FQueue; }
  // While busy (an event answered later is under way), the store does not evict the session.
  void SetBusy(bool Busy) { FBusy = Busy; }

 private:
  friend class TSessionStore;
  std::string FId;  // written under the store's lock, by the session's own request
  std::atomic<bool> FBusy{false};
  std::shared_ptr<TSerialQueue> FQueue;
  TIWApplication FApp;
};

using TSessionClock = std::chrono::steady_clock;

struct TSessionStoreOptions {
  TSessionClock::duration IdleTimeout = std::chrono::minutes(20);  // of a signed-in session
  std::size_t MaxSessions = 10000;                                 // signed-in sessions
  // TSessionClock::now when empty. On a clock of its own the store sweeps only when SweepExpired
  // is called, since no thread can wait on a clock that the caller moves.
  std::function<TSessionClock::time_point()> Now;
  TSessionClock::duration GuestIdleTimeout = std::chrono::minutes(2);
  std::size_t MaxGuestSessions = 1000;
  std::size_t MaxGuestSessionsPerAddress = 64;
  std::size_t MaxSessionsPerUser = 100;  // signed-in sessions of one user
  // Run as the final task of a signed-in session that the store ended on its own, in the
  // session's turn (after the request it was running, if any), on a pool thread.
  std::function<void(TWebSession& Session, TIWSessionEnd Why)> SessionEnded;
};

class TSessionStore {
 public:
  using TFactory = std::function<std::unique_ptr<TWebSession>()>;

  TSessionStore(TSessionStoreOptions Options, TFactory Factory);
  ~TSessionStore();
  TSessionStore(const TSessionStore&) = delete;
  TSessionStore& operator=(const TSessionStore&) = delete;

  // The session of that id, marked as used now; null when there is none or it has expired.
  std::shared_ptr<TWebSession> Find(const std::string& Id);
  // A new guest session of a client at Address from the factory (called outside the store's lock).
  // Drops the expired sessions first, then evicts as the quota and cap ask. Null when no guest
  // may make way (all busy, or every place taken by a Create still under way), which the caller
  // answers with 503.
  std::shared_ptr<TWebSession> Create(const std::string& Address = {});
  // On sign-in of User: gives the session a fresh id and answers it, and a guest becomes a
  // signed-in session of User (ending User's least recently used one at the per-user cap); the
  // old id finds nothing from now on. Answers "" and changes nothing when a guest would exceed
  // MaxSessions signed-in sessions. Raises std::logic_error for a session that is not in the store.
  std::string Renew(TWebSession& Session, const std::string& User = {});
  void Remove(const std::string& Id);
  // Sessions held, expired ones included until they are swept; GuestCount of them not signed in.
  std::size_t Count() const;
  std::size_t GuestCount() const;
  void SweepExpired();

 private:
  struct TEntry {
    std::shared_ptr<TWebSession> Session;
    TSessionClock::time_point LastUsed;
    bool SignedIn = false;  // which of the two lists holds the entry
    std::string Address;    // of a guest
    std::string User;       // of a signed-in session
  };
  using TByAge = std::list<TEntry>;
  // Sessions taken out under FMutex; declared before the lock, it ends them and lets them go
  // after the lock is released, since ending answers requests and destructors may take locks.
  struct TDropped {
    struct TEnd {
      std::shared_ptr<TWebSession> Session;
      std::function<void()> Last;  // the queue's final task, if any
    };
    std::vector<TEnd> Sessions;
    ~TDropped();
    void Add(std::shared_ptr<TWebSession> Session, std::function<void()> Last = {}) {
      Sessions.push_back({std::move(Session), std::move(Last)});
    }
  };

  TSessionClock::time_point Now() const;
  bool Expired(const TEntry& Entry, TSessionClock::time_point Now) const;
  TByAge& ListOf(const TEntry& Entry) { return Entry.SignedIn ? FSignedIn : FGuests; }
  // Takes the entry out of both indexes; the caller releases the session after unlocking.
  std::shared_ptr<TWebSession> Take(TByAge::iterator Entry);
  // Takes the entry out as Take does, for a session the store ends on its own: a signed-in one is
  // told SessionEnded in its turn.
  void EndOnItsOwn(TByAge::iterator Entry, TIWSessionEnd Why, TDropped& Dropped);
  void TakeExpired(TSessionClock::time_point Now, TDropped& Dropped);
  // Evicts the least recently used guest of Address that is not busy; false when there is none.
  bool EvictGuestOf(const std::string& Address, TDropped& Dropped);
  // Makes a place for a guest of Address under its quota and the cap; false when none could be.
  bool MakeGuestPlace(const std::string& Address, TDropped& Dropped);
  // Ends User's least recently used signed-in session, to let User sign in once more.
  void EndOldestOf(const std::string& User, TDropped& Dropped);
  std::string UnusedId() const;
  // The sweeping thread: it sleeps until the earliest expiry of the two lists (or a session
  // arrives in an empty one), takes what has expired, and ends it outside the lock.
  void SweepUntilStopped();
  // Wakes the sweeping thread when Entry, just put at the back of its list, is also its front.
  void Arrived(const TEntry& Entry);

  const TSessionStoreOptions FOptions;
  const TFactory FFactory;
  mutable std::mutex FMutex;
  // Least recently used first, one list per kind with its own timeout: a sweep stops at the first
  // live entry of each, and the guest evicted at the cap is the front one.
  TByAge FGuests, FSignedIn;
  std::unordered_map<std::string, TByAge::iterator> FById;
  std::unordered_map<std::string, std::size_t> FGuestsByAddress, FSignedInByUser;
  std::size_t FPending = 0;  // Create() calls between taking a guest place and inserting
  std::condition_variable FWake;
  bool FStopping = false;
  std::thread FSweeper;  // last: it starts once the rest is built; none on an injected clock
};

// The Set-Cookie value for a session: "Name=Id; Path=/; HttpOnly; SameSite=Strict", with
// "; Secure" when served over TLS. An empty Id makes the cookie expire at once (sign-out).
std::string SessionCookieHeader(const std::string& Name, const std::string& Id, bool Secure = false);

// TSessionStore: the web sessions of one server, found by a random id that the browser keeps in a
// cookie. A session lives while it is used: one idle for the idle timeout is dropped. A session
// that leaves the store (removed, expired, or with the store) is ended: the requests still
// waiting in its queue are answered without running, and nothing of it runs afterwards.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>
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

 private:
  friend class TSessionStore;
  std::string FId;  // written under the store's lock, by the session's own request
  std::shared_ptr<TSerialQueue> FQueue;
  TIWApplication FApp;
};

using TSessionClock = std::chrono::steady_clock;

struct TSessionStoreOptions {
  TSessionClock::duration IdleTimeout = std::chrono::minutes(20);
  std::size_t MaxSessions = 10000;
  std::function<TSessionClock::time_point()> Now;  // TSessionClock::now when empty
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
  // A new session from the factory (called outside the store's lock); null when MaxSessions are
  // live, which the caller answers with 503. Drops the expired sessions first.
  std::shared_ptr<TWebSession> Create();
  // Gives the session a fresh id (on sign-in) and answers it; the old id finds nothing from now on.
  // Raises std::logic_error for a session that is not in the store.
  std::string Renew(TWebSession& Session);
  void Remove(const std::string& Id);
  // Sessions held, expired ones included until they are swept.
  std::size_t Count() const;
  void SweepExpired();

 private:
  struct TEntry {
    std::shared_ptr<TWebSession> Session;
    TSessionClock::time_point LastUsed;
  };
  using TByAge = std::list<TEntry>;
  // Sessions taken out under FMutex; declared before the lock, it ends them and lets them go
  // after the lock is released, since ending answers requests and destructors may take locks.
  struct TDropped {
    std::vector<std::shared_ptr<TWebSession>> Sessions;
    ~TDropped();
    void Add(std::shared_ptr<TWebSession> Session) { Sessions.push_back(std::move(Session)); }
  };

  TSessionClock::time_point Now() const;
  bool Expired(const TEntry& Entry, TSessionClock::time_point Now) const;
  // Takes the entry out of both indexes; the caller releases the session after unlocking.
  std::shared_ptr<TWebSession> Take(TByAge::iterator Entry);
  void TakeExpired(TSessionClock::time_point Now, TDropped& Dropped);
  std::string UnusedId() const;

  const TSessionStoreOptions FOptions;
  const TFactory FFactory;
  mutable std::mutex FMutex;
  // Least recently used first: a sweep stops at the first live entry.
  TByAge FByAge;
  std::unordered_map<std::string, TByAge::iterator> FById;
  std::size_t FPending = 0;  // Create() calls between taking a place under the cap and inserting
};

// The Set-Cookie value for a session: "Name=Id; Path=/; HttpOnly; SameSite=Strict", with
// "; Secure" when served over TLS. An empty Id makes the cookie expire at once (sign-out).
std::string SessionCookieHeader(const std::string& Name, const std::string& Id, bool Secure = false);

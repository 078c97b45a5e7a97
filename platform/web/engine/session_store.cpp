#include "web/engine/session_store.h"

#include <sodium.h>

#include <algorithm>
#include <stdexcept>

namespace {

constexpr std::size_t IdBytes = 16;  // 128 random bits

std::string RandomId() {
  unsigned char Bytes[IdBytes];
  randombytes_buf(Bytes, sizeof Bytes);
  char Hex[IdBytes * 2 + 1];
  sodium_bin2hex(Hex, sizeof Hex, Bytes, sizeof Bytes);
  return Hex;
}

}  // namespace

TWebSession::TWebSession(TWorkerPool& Pool, std::size_t QueueLimit)
    : FQueue(std::make_shared<TSerialQueue>(Pool, QueueLimit)) {}

TWebSession::~TWebSession() = default;

// Ending a session closes its queue: what still waits there is answered as a request of an ended
// session and never runs, and the request running now (if any) is the session's last.
TSessionStore::TDropped::~TDropped() {
  for (auto& [Session, Last] : Sessions) Session->FQueue->Close(std::move(Last));
}

TSessionStore::TSessionStore(TSessionStoreOptions Options, TFactory Factory)
    : FOptions(std::move(Options)), FFactory(std::move(Factory)) {
  if (sodium_init() < 0) throw std::runtime_error("libsodium could not be initialised");
  if (!FOptions.Now) FSweeper = std::thread([this] { SweepUntilStopped(); });
}

// Every session ends with the store; one still in use by a request outlives it through its shared
// pointer until that request is done.
TSessionStore::~TSessionStore() {
  if (FSweeper.joinable()) {
    {
      const std::lock_guard Lock(FMutex);
      FStopping = true;
    }
    FWake.notify_one();
    FSweeper.join();
  }
  TDropped Dropped;
  const std::lock_guard Lock(FMutex);
  for (TByAge* List : {&FGuests, &FSignedIn})
    while (!List->empty()) Dropped.Add(Take(List->begin()));
}

TSessionClock::time_point TSessionStore::Now() const {
  return FOptions.Now ? FOptions.Now() : TSessionClock::now();
}

bool TSessionStore::Expired(const TEntry& Entry, TSessionClock::time_point Now) const {
  return Now - Entry.LastUsed >= (Entry.SignedIn ? FOptions.IdleTimeout : FOptions.GuestIdleTimeout);
}

namespace {
void Uncount(std::unordered_map<std::string, std::size_t>& Counts, const std::string& Key) {
  const auto Found = Counts.find(Key);
  if (Found != Counts.end() && --Found->second == 0) Counts.erase(Found);
}
}  // namespace

std::shared_ptr<TWebSession> TSessionStore::Take(TByAge::iterator Entry) {
  if (Entry->SignedIn) Uncount(FSignedInByUser, Entry->User);
  else Uncount(FGuestsByAddress, Entry->Address);
  auto Session = std::move(Entry->Session);
  FById.erase(Session->FId);
  ListOf(*Entry).erase(Entry);
  return Session;
}

void TSessionStore::EndOnItsOwn(TByAge::iterator Entry, TIWSessionEnd Why, TDropped& Dropped) {
  const bool Tell = Entry->SignedIn && FOptions.SessionEnded;
  std::shared_ptr<TWebSession> Session = Take(Entry);
  std::function<void()> Last;
  // The task holds the session, and a copy of the callback: the store may be gone when it runs.
  if (Tell) Last = [Told = FOptions.SessionEnded, Session, Why] { Told(*Session, Why); };
  Dropped.Add(std::move(Session), std::move(Last));
}

void TSessionStore::TakeExpired(TSessionClock::time_point Now, TDropped& Dropped) {
  for (TByAge* List : {&FGuests, &FSignedIn})
    while (!List->empty() && Expired(List->front(), Now)) EndOnItsOwn(List->begin(), TIWSessionEnd::Expired, Dropped);
}

// Each list is in order of last use and has one timeout, so its front expires first: the thread
// wakes only when a session may have expired, or when one arrives in an empty list. It sleeps a
// little past the earliest expiry, so that sessions expiring close together (a burst of guests)
// go in one wake; a request meanwhile finds its session expired all the same.
void TSessionStore::SweepUntilStopped() {
  constexpr auto Slack = std::chrono::milliseconds(200);
  for (;;) {
    TDropped Dropped;  // ended after the lock is released
    std::unique_lock Lock(FMutex);
    if (FStopping) return;
    if (FGuests.empty() && FSignedIn.empty()) {
      FWake.wait(Lock);
      continue;
    }
    const auto At = Now();
    auto Next = TSessionClock::time_point::max();
    if (!FGuests.empty()) Next = std::min(Next, FGuests.front().LastUsed + FOptions.GuestIdleTimeout);
    if (!FSignedIn.empty()) Next = std::min(Next, FSignedIn.front().LastUsed + FOptions.IdleTimeout);
    if (Next <= At) TakeExpired(At, Dropped);
    else FWake.wait_for(Lock, Next - At + Slack);
  }
}

void TSessionStore::Arrived(const TEntry& Entry) {
  if (FSweeper.joinable() && &ListOf(Entry).front() == &Entry) FWake.notify_one();
}

std::string TSessionStore::UnusedId() const {
  std::string Id = RandomId();
  while (FById.contains(Id)) Id = RandomId();
  return Id;
}

std::shared_ptr<TWebSession> TSessionStore::Find(const std::string& Id) {
  TDropped Dropped;
  const std::lock_guard Lock(FMutex);
  const auto Found = FById.find(Id);
  if (Found == FById.end()) return nullptr;
  const auto Entry = Found->second;
  const auto At = Now();
  if (Expired(*Entry, At)) {
    EndOnItsOwn(Entry, TIWSessionEnd::Expired, Dropped);
    return nullptr;
  }
  Entry->LastUsed = At;
  TByAge& List = ListOf(*Entry);
  List.splice(List.end(), List, Entry);
  return Entry->Session;
}

bool TSessionStore::EvictGuestOf(const std::string& Address, TDropped& Dropped) {
  for (auto Entry = FGuests.begin(); Entry != FGuests.end(); ++Entry) {
    if (Entry->Address != Address || Entry->Session->FBusy) continue;
    Dropped.Add(Take(Entry));
    return true;
  }
  return false;
}

bool TSessionStore::MakeGuestPlace(const std::string& Address, TDropped& Dropped) {
  const auto Held = [this](const std::string& A) {
    const auto Found = FGuestsByAddress.find(A);
    return Found == FGuestsByAddress.end() ? std::size_t{0} : Found->second;
  };
  if (Held(Address) >= std::max<std::size_t>(1, FOptions.MaxGuestSessionsPerAddress) && !EvictGuestOf(Address, Dropped))
    return false;
  while (FGuests.size() + FPending >= FOptions.MaxGuestSessions) {
    // The address holding the most guests makes way; a newcomer's address holds the fewest.
    const auto Most = std::max_element(FGuestsByAddress.begin(), FGuestsByAddress.end(),
                                       [](const auto& A, const auto& B) { return A.second < B.second; });
    if (Most == FGuestsByAddress.end() || !EvictGuestOf(Most->first, Dropped)) return false;
  }
  return true;
}

std::shared_ptr<TWebSession> TSessionStore::Create(const std::string& Address) {
  {
    TDropped Dropped;
    const std::lock_guard Lock(FMutex);
    TakeExpired(Now(), Dropped);
    if (!MakeGuestPlace(Address, Dropped)) return nullptr;
    ++FPending;
  }
  std::shared_ptr<TWebSession> Session;
  try {
    Session = FFactory();
    if (!Session) throw std::logic_error("TSessionStore: the session factory returned no session");
  } catch (...) {
    const std::lock_guard Lock(FMutex);
    --FPending;
    throw;
  }
  const std::lock_guard Lock(FMutex);
  --FPending;
  Session->FId = UnusedId();
  FGuests.push_back({Session, Now(), false, Address, {}});
  FById.emplace(Session->FId, std::prev(FGuests.end()));
  ++FGuestsByAddress[Address];
  Arrived(FGuests.back());
  return Session;
}

// The one place where the store ends a signed-in session on its own, short of its timeout.
void TSessionStore::EndOldestOf(const std::string& User, TDropped& Dropped) {
  for (auto Entry = FSignedIn.begin(); Entry != FSignedIn.end(); ++Entry) {
    if (Entry->User != User) continue;
    EndOnItsOwn(Entry, TIWSessionEnd::UserSessionCap, Dropped);
    return;
  }
}

std::string TSessionStore::Renew(TWebSession& Session, const std::string& User) {
  TDropped Dropped;
  const std::lock_guard Lock(FMutex);
  const auto Found = FById.find(Session.FId);
  if (Found == FById.end() || Found->second->Session.get() != &Session)
    throw std::logic_error("TSessionStore::Renew: the session is not in the store");
  const auto Entry = Found->second;
  if (!Entry->SignedIn) {
    const auto Held = FSignedInByUser.find(User);
    const bool AtUserCap = Held != FSignedInByUser.end() && Held->second >= std::max<std::size_t>(1, FOptions.MaxSessionsPerUser);
    if (!AtUserCap && FSignedIn.size() >= FOptions.MaxSessions) return {};
    if (AtUserCap) EndOldestOf(User, Dropped);
    Uncount(FGuestsByAddress, Entry->Address);
    Entry->SignedIn = true;
    Entry->User = User;
    ++FSignedInByUser[User];
    FSignedIn.splice(FSignedIn.end(), FGuests, Entry);
    Arrived(*Entry);
  }
  auto Node = FById.extract(Found);
  Node.key() = UnusedId();
  Session.FId = Node.key();
  FById.insert(std::move(Node));
  return Session.FId;
}

void TSessionStore::Remove(const std::string& Id) {
  TDropped Dropped;
  const std::lock_guard Lock(FMutex);
  const auto Found = FById.find(Id);
  if (Found != FById.end()) Dropped.Add(Take(Found->second));
}

std::size_t TSessionStore::Count() const {
  const std::lock_guard Lock(FMutex);
  return FById.size();
}

std::size_t TSessionStore::GuestCount() const {
  const std::lock_guard Lock(FMutex);
  return FGuests.size();
}

void TSessionStore::SweepExpired() {
  TDropped Dropped;
  const std::lock_guard Lock(FMutex);
  TakeExpired(Now(), Dropped);
}

std::string SessionCookieHeader(const std::string& Name, const std::string& Id, bool Secure) {
  std::string Header = Name + "=" + Id + "; Path=/; HttpOnly; SameSite=Strict";
  if (Id.empty()) Header += "; Max-Age=0";
  if (Secure) Header += "; Secure";
  return Header;
}

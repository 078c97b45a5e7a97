#include "web/engine/session_store.h"

#include <sodium.h>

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
  for (const auto& Session : Sessions) Session->FQueue->Close();
}

TSessionStore::TSessionStore(TSessionStoreOptions Options, TFactory Factory)
    : FOptions(std::move(Options)), FFactory(std::move(Factory)) {
  if (sodium_init() < 0) throw std::runtime_error("libsodium could not be initialised");
}

// Every session ends with the store; one still in use by a request outlives it through its shared
// pointer until that request is done.
TSessionStore::~TSessionStore() {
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

std::shared_ptr<TWebSession> TSessionStore::Take(TByAge::iterator Entry) {
  auto Session = std::move(Entry->Session);
  FById.erase(Session->FId);
  ListOf(*Entry).erase(Entry);
  return Session;
}

void TSessionStore::TakeExpired(TSessionClock::time_point Now, TDropped& Dropped) {
  for (TByAge* List : {&FGuests, &FSignedIn})
    while (!List->empty() && Expired(List->front(), Now)) Dropped.Add(Take(List->begin()));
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
    Dropped.Add(Take(Entry));
    return nullptr;
  }
  Entry->LastUsed = At;
  TByAge& List = ListOf(*Entry);
  List.splice(List.end(), List, Entry);
  return Entry->Session;
}

std::shared_ptr<TWebSession> TSessionStore::Create() {
  {
    TDropped Dropped;
    const std::lock_guard Lock(FMutex);
    TakeExpired(Now(), Dropped);
    while (!FGuests.empty() && FGuests.size() + FPending >= FOptions.MaxGuestSessions)
      Dropped.Add(Take(FGuests.begin()));
    if (FGuests.size() + FPending >= FOptions.MaxGuestSessions) return nullptr;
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
  FGuests.push_back({Session, Now(), false});
  FById.emplace(Session->FId, std::prev(FGuests.end()));
  return Session;
}

std::string TSessionStore::Renew(TWebSession& Session) {
  const std::lock_guard Lock(FMutex);
  const auto Found = FById.find(Session.FId);
  if (Found == FById.end() || Found->second->Session.get() != &Session)
    throw std::logic_error("TSessionStore::Renew: the session is not in the store");
  const auto Entry = Found->second;
  if (!Entry->SignedIn) {
    if (FSignedIn.size() >= FOptions.MaxSessions) return {};
    Entry->SignedIn = true;
    FSignedIn.splice(FSignedIn.end(), FGuests, Entry);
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

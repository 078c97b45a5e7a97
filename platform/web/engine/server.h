// TIWServer: the web application server. It routes requests to the sessions' request cycle:
//   GET /            renders the session's active page (a new session starts on the main page)
//   POST /           runs one event of the active page, then 303 to GET /
//   POST /partial    runs one click as POST / does and answers JSON with what to patch in place
//   POST /async      runs one asynchronous event and answers JSON
//   GET /download/NAME  the active page's download of that name, streamed (see TIWDownload)
//   GET /files/...   internal files
// Every POST must carry the session's CSRF token, and an Origin, when it has one, of this server,
// else 403 and nothing runs; one whose fields are not UTF-8 gets 400 unrun. A POST of an unknown or
// expired session runs nothing and is sent to GET /. Sessions are kept by a cookie (HttpOnly,
// SameSite=Strict), expire when idle, and are capped: guests per client address and in all, and
// signed-in sessions per user and in all (a sign-in past the per-user cap ends that user's least
// recently used session; one past the overall cap is answered 503 and ends its own).
//
// The thread that reads a request only finds the session and queues the request: each session's
// requests run one at a time, in arrival order, on the engine's worker pool (see TSerialQueue), and
// the answer goes back through the transport's responder. A session with MaxQueuedRequests waiting
// gets 503 for further ones until its queue drains; other sessions are not affected.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "web/http/http_server.h"

// The transport's options (address, TLS, limits, the log), and the engine's own.
struct TIWServerOptions : THttpServerOptions {
  unsigned Workers = 0;  // the engine's worker threads; 0 sizes the pool to the machine
  // Workers that requests of sessions not signed in may occupy at once; 0: all but a quarter.
  unsigned GuestWorkers = 0;
  std::size_t MaxQueuedRequests = 16;  // per session
  std::chrono::seconds SessionTimeout = std::chrono::minutes(30);  // of a signed-in session
  std::size_t MaxSessions = 10000;                                 // signed-in sessions
  std::size_t MaxSessionsPerUser = 100;
  // Sessions that have not signed in: anyone can make them, so they expire soon and have a quota
  // per client address and a cap of their own, past which a guest of the same address, or of the
  // address holding the most, makes way (see TSessionStore).
  std::chrono::seconds GuestSessionTimeout = std::chrono::minutes(2);
  std::size_t MaxGuestSessions = 1000;
  std::size_t MaxGuestSessionsPerAddress = 64;
};

class TIWServer {
 public:
  explicit TIWServer(TIWServerOptions Options = {});
  ~TIWServer();
  TIWServer(const TIWServer&) = delete;
  TIWServer& operator=(const TIWServer&) = delete;

  void Start();
  void Stop();
  std::uint16_t Port() const;
  std::size_t SessionCount() const;
  std::size_t GuestSessionCount() const;

  // Serves the embedded resource under URL.
  static void AddInternalFile(const std::string& Resource, const std::string& URL);

  static constexpr const char* SessionCookie = "kelsession";

 private:
  struct TImpl;
  std::unique_ptr<TImpl> FImpl;
};

// TIWServer: the web application server. It routes requests to the sessions' request cycle:
//   GET /            renders the session's active page (a new session starts on the main page)
//   POST /           runs one event of the active page, then 303 to GET /
//   POST /async      runs one asynchronous event and answers JSON
//   GET /files/...   internal files
// Every POST must carry the session's CSRF token, else 403 and nothing runs. Sessions are kept by
// a cookie (HttpOnly, SameSite=Strict), expire when idle, and are capped (503 past the cap).
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "web/http/http_server.h"

struct TIWServerOptions {
  std::string Address = "127.0.0.1";
  std::uint16_t Port = 0;
  int Threads = 4;
  std::chrono::seconds SessionTimeout = std::chrono::minutes(30);
  std::size_t MaxSessions = 10000;
  TAccessLog AccessLog;  // stderr when empty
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

  // Answers one request; the HTTP transport calls it, and so can in-process tests.
  THttpResponse Handle(const THttpRequest& Request);

  // Serves the embedded resource under URL.
  static void AddInternalFile(const std::string& Resource, const std::string& URL);

  static constexpr const char* SessionCookie = "kelsession";

 private:
  struct TImpl;
  std::unique_ptr<TImpl> FImpl;
};

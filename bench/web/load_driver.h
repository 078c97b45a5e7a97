// RunLoad: an HTTP/1.1 load driver for servers on 127.0.0.1. Each client keeps one keep-alive
// connection and runs a caller-given script of requests, one round trip at a time, until its
// script, its round trips or the time run out; the run stops by itself.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

using TLoadHeaders = std::vector<std::pair<std::string, std::string>>;

struct TLoadRequest {
  std::string Method = "GET";
  std::string Target = "/";
  TLoadHeaders Headers;  // Host and Content-Length are added
  std::string Body;
};

struct TLoadResponse {
  int Status = 0;  // 0 before a client's first request
  TLoadHeaders Headers;
  std::string Body;
  std::vector<std::string> SetCookies;  // the Set-Cookie values, in order

  // The first header of that name (case-insensitive), or "".
  std::string Header(std::string_view Name) const;
};

// Answers a client's next request from its previous response, or nothing to end that client's run.
// Called for different clients at the same time, and for one client always on the same thread, so
// per-client state indexed by Client needs no lock.
using TLoadScript = std::function<std::optional<TLoadRequest>(std::size_t Client, const TLoadResponse& Previous)>;

struct TLoadOptions {
  std::uint16_t Port = 0;                    // the server's port on 127.0.0.1
  std::size_t Clients = 1;                   // connections, a thread each; 1 to 256
  std::chrono::milliseconds Duration{2000};  // no request starts after it; up to an hour
  std::size_t MaxRoundTrips = 10000;         // per client
  std::chrono::milliseconds IoTimeout{5000};  // for each connect, write and read
  std::chrono::microseconds Gap{0};           // a client's pause between two round trips
};

struct TLoadReport {
  std::size_t RoundTrips = 0;
  std::size_t Failures = 0;  // clients stopped by a connection error, a timeout or a bad response
  double Seconds = 0;        // from the start until the last client stopped
  double RoundTripsPerSecond = 0;
  double P50Milliseconds = 0;
  double P99Milliseconds = 0;
  // CPU time the process spent during the run outside the clients' threads: the server's, when
  // it runs in the same process as the driver.
  double ServerCpuSeconds = 0;
};

// Raises std::invalid_argument for options out of range, and rethrows what a script raised once
// all clients have stopped. A client reconnects when a response ends its connection.
TLoadReport RunLoad(const TLoadOptions& Options, const TLoadScript& Script);

// THttpServer: the web framework's HTTP/1.1 transport, over TCP or TLS. It reads requests on
// keep-alive connections, enforces the limits and timeouts, rejects what it cannot serve (400,
// 405, 413, 431) before the application sees it, and hands every other request to one handler
// function together with a responder that completes it.
//
// Threading: every socket operation of a connection (read, write, timer, close) runs on that
// connection's strand, on the server's I/O threads; an answer sent from any other thread is
// posted to the strand, and nothing else touches the socket. Each I/O thread runs an event loop of
// its own, and the connections take turns among them. No thread spins: an idle thread
// sleeps until the event loop has work for it. Boost.Beast stays behind this header.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

using THttpHeaders = std::vector<std::pair<std::string, std::string>>;

// A complete request whose method is GET, HEAD or POST and whose target starts with "/". A HEAD
// request reaches the handler as such; the transport sends the answer's length without its body.
struct THttpRequest {
  std::string Method;
  std::string Target;  // as sent: path and query
  std::string Path;    // Target up to the '?', not percent-decoded
  std::string Query;   // after the '?', not decoded; empty when there is none
  THttpHeaders Headers;
  std::string Body;
  std::string RemoteAddress;

  // The first header of that name (case-insensitive), or "" when there is none.
  std::string Header(std::string_view Name) const;
  // The first cookie of that name (case-sensitive, as browsers send it) over all Cookie headers,
  // or "" when there is none. Surrounding double quotes are removed.
  std::string Cookie(std::string_view Name) const;
};

// A body made piece by piece while it is sent, for answers of any size in flat memory: each call
// appends the next piece to Out (empty on entry) and answers false once that was the last piece.
// It is called only as fast as the client takes the pieces, one call at a time, on the
// connection's I/O thread after the handler has returned: it must not block, and may read only
// what it owns. What it raises ends the answer and closes the connection.
using THttpBodyStream = std::function<bool(std::string& Out)>;

struct THttpResponse {
  int Status = 200;
  std::string ContentType;  // no Content-Type header when empty
  std::string Body;
  // Added as given, so a name may repeat (Set-Cookie). Content-Length, Transfer-Encoding and
  // Connection belong to the transport; a response that sets them is answered as a 500.
  THttpHeaders Headers;
  // The signed-in user the request ran for, named in its access-log line; never sent.
  std::string LogUser{};
  // When set, the body comes from it (Body must be empty): sent chunked to an HTTP/1.1 client,
  // and to an HTTP/1.0 one up to the connection's close. A HEAD answer sends its headers only.
  THttpBodyStream Stream{};
};

// Completes one request. Copies share the one answer: the first Send is sent, later ones are
// ignored. Send may be called from any thread and does not block: it gzips the answer when that
// pays (on the caller's thread) and posts it to the connection's strand, which writes it. A
// request whose responder copies are all dropped unanswered is answered 500, so a connection
// never waits forever.
class THttpResponder {
 public:
  struct TState;
  explicit THttpResponder(std::shared_ptr<TState> State) : FState(std::move(State)) {}
  void Send(THttpResponse Response) const;

 private:
  std::shared_ptr<TState> FState;
};

// Called for each request on the I/O thread that read it; it must not block (hand the work
// elsewhere and answer through the responder). What it raises is logged and answered 500.
using THttpHandler = std::function<void(THttpRequest Request, THttpResponder Responder)>;

// Receives one access-log line per request, "2026-01-31T12:00:00.123Z 127.0.0.1 GET /path 200
// 5120 1.25ms alice" (time in UTC, client, method, path, status, body bytes, milliseconds, the
// answer's LogUser or "-"), and the lines given to THttpServer::Log. Called on the server's log
// thread, one line at a time, never on the path of an answer, until Stop() returns.
using TAccessLog = std::function<void(const std::string& Line)>;

// Every limit has a default that a small deployment can keep; kelsec-demo --help lists them.
struct THttpServerOptions {
  std::string Address = "127.0.0.1";
  std::uint16_t Port = 0;  // 0 picks a free port; Port() answers it after Start()
  int Threads = 4;  // I/O threads
  // Everything of a request that is not body: request line, headers, chunk sizes and extensions,
  // trailers, and what waits unparsed. Past it in the header 431, past it later 400.
  std::size_t MaxHeaderBytes = 16 * 1024;
  std::size_t MaxBodyBytes = 1024 * 1024;  // past it 413
  // Open connections; at the limit a new one is closed at once. From seven eighths of it on,
  // each new connection closes the connection that has waited longest for its next request.
  std::size_t MaxConnections = 1000;
  // Open connections of one client address (a browser opens up to six); past it a new one is
  // closed at once. Behind a reverse proxy every connection comes from the proxy's address.
  std::size_t MaxConnectionsPerAddress = 100;
  // From a connection's accept, or a keep-alive request's first byte, to the request's last byte.
  std::chrono::milliseconds ReadTimeout = std::chrono::seconds(30);
  // Between the end of a response and the first byte of the next request on that connection.
  std::chrono::milliseconds IdleTimeout = std::chrono::seconds(60);
  std::chrono::milliseconds WriteTimeout = std::chrono::seconds(30);
  // PEM files of the certificate (chain) and its private key: both set, the server speaks TLS
  // only (1.2 and later); its answers carry Strict-Transport-Security and its cookies Secure.
  std::string TlsCertificateFile;
  std::string TlsKeyFile;
  TAccessLog AccessLog;  // stderr when empty
};

class THttpServer {
 public:
  THttpServer(THttpServerOptions Options, THttpHandler Handler);
  // Stops the server.
  ~THttpServer();
  THttpServer(const THttpServer&) = delete;
  THttpServer& operator=(const THttpServer&) = delete;

  // Binds, listens and starts the threads; returns once connections are accepted. Once per server;
  // raises std::runtime_error naming the address when it cannot listen there, or the file when
  // the TLS certificate or key cannot be used.
  void Start();
  // Closes the listener and every connection, waits until every request handed to the handler has
  // been answered, then joins the threads and writes what the log holds. Requests that arrive
  // meanwhile are not handed on. Must not be called from a handler or from code that an
  // unanswered request waits for.
  void Stop();
  // Adds a line to the log, in order with the access log's, off the caller's path (any thread).
  // The line is written as given: pass it through LogText first.
  void Log(std::string Line);
  // The bound port, after Start().
  std::uint16_t Port() const;

  // The deepest that the answering code (the handler's call, an answer's sending) has nested on
  // any thread of any server so far: each answer starts from the event loop, so it stays 1.
  static std::size_t AnswerNestingPeak();

 private:
  struct TImpl;
  std::unique_ptr<TImpl> FImpl;
};

#include "web/http/http_server.h"
#include "web/http/request_rules.h"

#include "web/http/gzip.h"

#include <array>
#include <atomic>
#include <cctype>
#include <condition_variable>
#include <cstdio>
#include <ctime>
#include <iostream>
#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;
using tcp = net::ip::tcp;

namespace {

using TBeastResponse = http::response<http::string_body>;
// An answer whose body a THttpBodyStream makes while it is written, one piece at a time.
using TStreamedResponse = http::response<http::buffer_body>;
using TClock = std::chrono::steady_clock;

// How long a connection that closes after an error reads and drops the peer's remaining input.
// Closing with unread input resets the connection, and the peer could lose the error response.
constexpr auto LingerTime = std::chrono::seconds(1);
constexpr std::size_t ReadChunkBytes = 4096;
// The pause after a failed accept before the next one.
constexpr auto AcceptBackOff = std::chrono::milliseconds(50);
// A connection waiting for its next request gives back a read buffer larger than this.
constexpr std::size_t IdleBufferBytes = 64 * 1024;
// How long the thread that answered watches the connection for the next request.
constexpr auto NextRequestWatch = std::chrono::microseconds(100);
// False on the event loops' threads, and on a thread while it watches a connection.
thread_local bool tl_MayWatch = true;

std::string Str(beast::string_view S) { return std::string(S.data(), S.size()); }

std::string_view Trim(std::string_view S) {
  while (!S.empty() && (S.front() == ' ' || S.front() == '\t')) S.remove_prefix(1);
  while (!S.empty() && (S.back() == ' ' || S.back() == '\t')) S.remove_suffix(1);
  return S;
}

// A header name as RFC 9110 allows it (a token).
bool IsToken(std::string_view S) {
  constexpr std::string_view Extra = "!#$%&'*+-.^_`|~";
  if (S.empty()) return false;
  for (const char C : S)
    if (!std::isalnum(static_cast<unsigned char>(C)) && Extra.find(C) == std::string_view::npos)
      return false;
  return true;
}

// A header value without control characters other than tab, so it cannot end the header early.
bool IsFieldValue(std::string_view S) {
  for (const char C : S)
    if ((static_cast<unsigned char>(C) < 0x20 && C != '\t') || C == 0x7f) return false;
  return true;
}

// Framing headers are the transport's: a second Content-Length would let a response smuggle
// another one into the connection.
bool IsTransportField(std::string_view Name) {
  return beast::iequals(Name, "Content-Length") || beast::iequals(Name, "Transfer-Encoding") ||
         beast::iequals(Name, "Connection");
}

// Log text is printable ASCII only, so that a request can neither split nor forge log lines.
std::string Printable(std::string_view S) {
  std::string Out(S);
  for (char& C : Out)
    if (static_cast<unsigned char>(C) <= 0x20 || static_cast<unsigned char>(C) >= 0x7f) C = '?';
  return Out;
}

// Safe defaults for every response; a handler that sets one of them keeps its own value (a
// cacheable image sets its own Cache-Control).
template <class TResponse>
void AddDefaultHeaders(TResponse& Response) {
  static const std::array<std::pair<const char*, const char*>, 3> Defaults{{
      {"Cache-Control", "no-store"},
      {"X-Content-Type-Options", "nosniff"},
      {"X-Frame-Options", "DENY"},
  }};
  for (const auto& [Name, Value] : Defaults)
    if (Response.find(Name) == Response.end()) Response.set(Name, Value);
}

// The transport's own answers carry the status text and nothing about the request.
TBeastResponse TextResponse(http::status Status, unsigned Version, bool KeepAlive) {
  TBeastResponse Response{Status, Version};
  Response.set(http::field::content_type, "text/plain; charset=utf-8");
  Response.body() = Str(http::obsolete_reason(Status)) + "\n";
  Response.keep_alive(KeepAlive);
  Response.prepare_payload();
  return Response;
}

// The status and headers of the handler's answer; false when they cannot be sent faithfully.
template <class TBody>
bool SetHead(http::response<TBody>& Response, const THttpResponse& Answer, unsigned Version) {
  if (Answer.Status < 200 || Answer.Status > 599) return false;
  Response.result(static_cast<unsigned>(Answer.Status));
  Response.version(Version);
  for (const auto& [Name, Value] : Answer.Headers) {
    if (!IsToken(Name) || !IsFieldValue(Value) || IsTransportField(Name)) return false;
    Response.insert(Name, Value);
  }
  if (!Answer.ContentType.empty()) {
    if (!IsFieldValue(Answer.ContentType)) return false;
    Response.set(http::field::content_type, Answer.ContentType);
  }
  return true;
}

// The handler's answer as Beast sends it, or nothing when it cannot be sent faithfully.
std::optional<TBeastResponse> ToBeast(THttpResponse&& Answer, unsigned Version, bool KeepAlive) {
  TBeastResponse Response;
  if (!SetHead(Response, Answer, Version)) return std::nullopt;
  const bool Bodiless = Response.result() == http::status::no_content ||
                        Response.result() == http::status::not_modified;
  if (Bodiless && !Answer.Body.empty()) return std::nullopt;
  Response.body() = std::move(Answer.Body);
  Response.keep_alive(KeepAlive);
  Response.prepare_payload();
  return Response;
}

// An answer that cannot be sent, which the connection replaces with the transport's own 500.
THttpResponse Failed() { return THttpResponse{0, "", "", {}}; }

void WriteToStderr(const std::string& Line) {
  static std::mutex Mutex;
  const std::lock_guard Lock(Mutex);
  std::cerr << Line << '\n';
}

class TConnection;

// The current time as ISO 8601 in UTC with milliseconds.
std::string IsoNow() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[32];
  const std::size_t n = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
  std::snprintf(text + n, sizeof text - n, ".%03dZ", static_cast<int>(millis));
  return text;
}

// What the connections share with the server: settings, the handler, the list of open
// connections that Stop() closes and the count of requests handed on and not yet answered, which
// Stop() waits for.
struct TServerContext {
  TServerContext(THttpServerOptions O, THttpHandler H) : Options(std::move(O)), Handler(std::move(H)) {}

  const THttpServerOptions Options;
  const THttpHandler Handler;

  std::mutex Mutex;
  std::condition_variable Answered;
  bool Stopping = false;  // set once by Stop(); no connection is registered nor request handed on after it
  std::size_t Unanswered = 0;
  std::map<const TConnection*, std::weak_ptr<TConnection>> Connections;

  // False once the server is stopping: the request is not handed on.
  bool BeginRequest() {
    const std::lock_guard Lock(Mutex);
    if (Stopping) return false;
    ++Unanswered;
    return true;
  }
  void EndRequest() {
    const std::lock_guard Lock(Mutex);
    if (--Unanswered == 0) Answered.notify_all();
  }
  void AwaitAnswers() {
    std::unique_lock Lock(Mutex);
    Answered.wait(Lock, [this] { return Unanswered == 0; });
  }

  // False once the server is stopping: the caller drops the connection.
  bool Register(const std::shared_ptr<TConnection>& Connection);
  void Unregister(const TConnection* Connection) {
    const std::lock_guard Lock(Mutex);
    Connections.erase(Connection);
  }
  std::vector<std::weak_ptr<TConnection>> BeginStop() {
    const std::lock_guard Lock(Mutex);
    Stopping = true;
    std::vector<std::weak_ptr<TConnection>> Open;
    for (const auto& Entry : Connections) Open.push_back(Entry.second);
    return Open;
  }

  // "2026-01-31T12:00:00.123Z 127.0.0.1 GET /path 200 5120 1.25ms alice": time (UTC), client,
  // request, status, body bytes, milliseconds and the signed-in user ("-" for none).
  void Log(std::string_view Method, std::string_view Path, unsigned Status, std::size_t Bytes, TClock::duration Elapsed,
           const std::string& Client, const std::string& User) const {
    char Millis[32];
    std::snprintf(Millis, sizeof Millis, "%.2fms", std::chrono::duration<double, std::milli>(Elapsed).count());
    const std::string Line = IsoNow() + ' ' + (Client.empty() ? "-" : Printable(Client)) + ' ' + Printable(Method) + ' ' +
                             Printable(Path) + ' ' + std::to_string(Status) + ' ' + std::to_string(Bytes) + ' ' + Millis +
                             ' ' + (User.empty() ? "-" : Printable(User));
    if (Options.AccessLog)
      Options.AccessLog(Line);
    else
      WriteToStderr(Line);
  }
};

// One socket. Every step runs on the connection's strand, and the pending operation's handler
// holds the connection alive; when no operation is pending, it is gone.
class TConnection : public std::enable_shared_from_this<TConnection> {
 public:
  TConnection(tcp::socket&& Socket, TServerContext& Context) : FContext(Context), FStream(std::move(Socket)) {
    beast::error_code Ignored;
    FRemoteAddress = FStream.socket().remote_endpoint(Ignored).address().to_string();
    // A synchronous write then stops where the socket's buffer is full instead of waiting.
    FStream.socket().non_blocking(true, Ignored);
  }
  ~TConnection() { FContext.Unregister(this); }

  // Posted, not run in the accept's handler: the first request may already be here, and it is
  // read and handed on at once, which must not hold up the next accept.
  void Start() {
    net::post(FStream.get_executor(), beast::bind_front_handler(&TConnection::DoReadRequest, shared_from_this()));
  }
  // On the thread that answers: writes the handler's answer and starts reading the next request,
  // so neither waits for an I/O thread to wake. Off the strand this is still the only access to
  // the connection: while a request is handed on the connection has no operation pending and reads
  // nothing, and Stop() closes connections only once every answer was delivered. What completes
  // later (the read, a write the socket did not take at once) runs on the strand again.
  void Deliver(THttpResponse&& Response) { OnAnswer(std::move(Response)); }
  // From any thread: closes the socket, which ends the pending operation.
  void Close() {
    net::post(FStream.get_executor(), [Self = shared_from_this()] { Self->CloseSocket(); });
  }

 private:
  // Between keep-alive requests: waits for the next request's first bytes under the idle timeout.
  void DoAwaitRequest() {
    // Pipelined: the next request is already here. It is taken up from the strand, so that a run
    // of requests answered at once does not nest one call chain in the other.
    if (FBuffer.size() > 0)
      return net::post(FStream.get_executor(), beast::bind_front_handler(&TConnection::DoReadRequest, shared_from_this()));
    if (FBuffer.capacity() > IdleBufferBytes) FBuffer.shrink_to_fit();
    if (WatchForNextRequest()) return DoReadRequest();
    FStream.expires_after(FContext.Options.IdleTimeout);
    FStream.async_read_some(FBuffer.prepare(ReadChunkBytes),
                            beast::bind_front_handler(&TConnection::OnAwaitRequest, shared_from_this()));
  }
  // On the thread that answered (a worker, for pages): a client that follows up at once, as a
  // browser does with the GET after a click's POST, sends its next request within microseconds.
  // Watching the socket that long takes the request here, with no I/O thread to wake, and its
  // session's turn then comes on this same thread. Never on a loop's thread (it would hold up the
  // loop's other connections), and not for an answer given while this thread watches already.
  bool WatchForNextRequest() {
    if (!tl_MayWatch) return false;
    tl_MayWatch = false;
    const auto Until = TClock::now() + NextRequestWatch;
    bool Arrived = false;
    for (;;) {
      beast::error_code Ec;
      const std::size_t Bytes = FStream.socket().read_some(FBuffer.prepare(ReadChunkBytes), Ec);
      if (!Ec) {
        FBuffer.commit(Bytes);
        Arrived = true;
        break;
      }
      // A closed or failed connection is left to the asynchronous read, which finds it at once.
      if (Ec != net::error::would_block || TClock::now() >= Until) break;
      std::this_thread::yield();
    }
    tl_MayWatch = true;
    return Arrived;
  }
  void OnAwaitRequest(beast::error_code Ec, std::size_t Bytes) {
    if (Ec) return CloseSocket();
    FBuffer.commit(Bytes);
    DoReadRequest();
  }

  // One request, whole, under the read timeout: its deadline is fixed here, so a peer that trickles
  // bytes cannot stretch it. What has arrived already (a keep-alive request mostly comes whole) is
  // parsed at once; only a request still on its way is read asynchronously, and only that arms
  // the deadline's timer, which would otherwise be set and cancelled for every request.
  void DoReadRequest() {
    FParser.emplace();
    LimitParser(*FParser, FContext.Options);
    FTimed = false;
    beast::error_code Ec;
    http::read_header(FStream.socket(), FBuffer, *FParser, Ec);
    if (Ec != net::error::would_block) return OnReadHeader(Ec, 0);
    ArmReadTimeout();
    http::async_read_header(FStream, FBuffer, *FParser,
                            beast::bind_front_handler(&TConnection::OnReadHeader, shared_from_this()));
  }
  // The framing is checked before any body byte is read, so a smuggled body is never parsed.
  void OnReadHeader(beast::error_code Ec, std::size_t) {
    if (Ec) return OnBadRead(Ec, TClock::now());
    if (IsAmbiguouslyFramed(*FParser)) return OnBadRead(http::error::bad_transfer_encoding, TClock::now());
    beast::error_code ReadEc;
    http::read(FStream.socket(), FBuffer, *FParser, ReadEc);
    if (ReadEc != net::error::would_block) return OnReadRequest(ReadEc, 0);
    ArmReadTimeout();
    http::async_read(FStream, FBuffer, *FParser,
                     beast::bind_front_handler(&TConnection::OnReadRequest, shared_from_this()));
  }
  // Once per request, when its first asynchronous read starts: the parse before it took no time.
  void ArmReadTimeout() {
    if (std::exchange(FTimed, true)) return;
    FStream.expires_after(FContext.Options.ReadTimeout);
  }
  void OnReadRequest(beast::error_code Ec, std::size_t) {
    FStart = TClock::now();
    if (Ec) return OnBadRead(Ec, FStart);
    TBeastRequest Request = FParser->release();
    FParser.reset();
    FVersion = Request.version();
    FKeepAlive = Request.keep_alive();
    FHead = Request.method() == http::verb::head;
    FMethod = Str(Request.method_string());
    FPath = PathOf(Request.target());
    if (const unsigned Refused = RefusalStatus(Request)) {
      auto Response = TextResponse(static_cast<http::status>(Refused), FVersion, FKeepAlive);
      if (Refused == 405) Response.set(http::field::allow, "GET, HEAD, POST");
      return Answer(std::move(Response));
    }
    HandOn(Request);
  }

  // The request goes to the handler with a responder; the connection reads nothing more until the
  // answer comes back through OnAnswer on its strand.
  void HandOn(TBeastRequest& Request);

  void OnAnswer(THttpResponse&& Handled) {
    FLogUser = Handled.LogUser;
    if (Handled.Stream) return AnswerStreamed(std::move(Handled));
    auto Response = ToBeast(std::move(Handled), FVersion, FKeepAlive);
    if (!Response) Response = TextResponse(http::status::internal_server_error, FVersion, FKeepAlive);
    // A HEAD answer keeps the Content-Length that GET would have and sends no body.
    if (FHead) Response->body().clear();
    Answer(std::move(*Response));
  }

  // A request that could not be read: malformed or too large ones are answered, then the
  // connection closes (its input is out of step); for timeouts and closed peers it just closes.
  void OnBadRead(beast::error_code Ec, TClock::time_point Start) {
    const unsigned Status = ReadErrorStatus(Ec);
    if (Status == 0) return CloseSocket();
    // The request line is known when only the body was wrong.
    const auto& Request = FParser->get();
    const std::string_view Method = Request.method_string(), Path = PathOf(Request.target());
    FMethod = Method.empty() ? "-" : Str(Method);
    FPath = Path.empty() ? "-" : Str(Path);
    FStart = Start;
    Answer(TextResponse(static_cast<http::status>(Status), 11, false));
  }

  // The answer goes out at once, as far as the socket takes it without waiting (a page almost
  // always whole), and the connection goes on to its next request on this same thread. Only what
  // the socket does not take is written asynchronously. Done so, an answer from a worker wakes no
  // I/O thread: that wake-up would otherwise stand between this answer and the next request.
  void Answer(TBeastResponse Response) {
    AddDefaultHeaders(Response);
    FContext.Log(FMethod, FPath, Response.result_int(), Response.body().size(), TClock::now() - FStart, FRemoteAddress,
                 std::exchange(FLogUser, std::string()));
    FResponse = std::move(Response);
    FSerializer.emplace(FResponse);
    beast::error_code Ec;
    http::write(FStream.socket(), *FSerializer, Ec);
    if (Ec != net::error::would_block) return OnWrite(Ec, 0);
    FStream.expires_after(FContext.Options.WriteTimeout);
    http::async_write(FStream, *FSerializer, beast::bind_front_handler(&TConnection::OnWrite, shared_from_this()));
  }
  void OnWrite(beast::error_code Ec, std::size_t) {
    if (Ec) return CloseSocket();
    const bool Last = FResponse.need_eof();
    FSerializer.reset();
    FResponse = {};
    if (Last) return DoLinger();
    DoAwaitRequest();
  }

  // After the last response: no more output, drop input until the peer closes or LingerTime ends.
  void DoLinger() {
    beast::error_code Ignored;
    FStream.socket().shutdown(tcp::socket::shutdown_send, Ignored);
    FBuffer.clear();
    FStream.expires_after(LingerTime);
    ReadAndDrop();
  }
  void ReadAndDrop() {
    FStream.async_read_some(FBuffer.prepare(ReadChunkBytes), [Self = shared_from_this()](beast::error_code Ec, std::size_t) {
      if (Ec) return Self->CloseSocket();
      Self->ReadAndDrop();
    });
  }

  // A streamed answer: the headers, then one piece of the body per write, each made only once
  // the one before is written, so the memory it takes is one piece whatever the body's size. The
  // log line follows its end, with the bytes sent.
  void AnswerStreamed(THttpResponse&& Handled) {
    FStreamed.emplace();
    TStreamedResponse& Response = *FStreamed;
    if (!Handled.Body.empty() || !SetHead(Response, Handled, FVersion))
      return Answer(TextResponse(http::status::internal_server_error, FVersion, FKeepAlive));
    AddDefaultHeaders(Response);
    Response.keep_alive(FKeepAlive && FVersion >= 11);
    if (FVersion >= 11) Response.chunked(true);
    Response.body().data = nullptr;
    Response.body().more = !FHead;
    FProducer = std::move(Handled.Stream);
    FStreamedBytes = 0;
    FStreamSerializer.emplace(Response);
    FStream.expires_after(FContext.Options.WriteTimeout);
    http::async_write_header(FStream, *FStreamSerializer,
                             beast::bind_front_handler(&TConnection::OnStreamedWrite, shared_from_this()));
  }
  void OnStreamedWrite(beast::error_code Ec, std::size_t Bytes) {
    // A piece fully written asks for the next one.
    if (Ec == http::error::need_buffer) Ec = {};
    if (Ec) return EndStreamed(false);
    FStreamedBytes += Bytes;
    if (FHead || FStreamSerializer->is_done()) return EndStreamed(true);
    auto& Body = FStreamed->body();
    if (!Body.more) return EndStreamed(true);
    FPiece.clear();
    try {
      while (FPiece.empty() && Body.more) Body.more = FProducer(FPiece);
    } catch (...) {
      return EndStreamed(false);  // the body is cut short: only a close tells the client
    }
    Body.data = FPiece.data();
    Body.size = FPiece.size();
    FStream.expires_after(FContext.Options.WriteTimeout);
    http::async_write(FStream, *FStreamSerializer,
                      beast::bind_front_handler(&TConnection::OnStreamedWrite, shared_from_this()));
  }
  void EndStreamed(bool Complete) {
    FContext.Log(FMethod, FPath, FStreamed->result_int(), FStreamedBytes, TClock::now() - FStart, FRemoteAddress,
                 std::exchange(FLogUser, std::string()));
    const bool Last = !Complete || FStreamed->need_eof();
    FStreamSerializer.reset();
    FStreamed.reset();
    FProducer = nullptr;
    FPiece = std::string();
    if (!Complete) return CloseSocket();
    if (Last) return DoLinger();
    DoAwaitRequest();
  }

  void CloseSocket() {
    beast::error_code Ignored;
    FStream.socket().shutdown(tcp::socket::shutdown_both, Ignored);
    FStream.close();
  }

  TServerContext& FContext;
  beast::tcp_stream FStream;
  beast::flat_buffer FBuffer;  // bytes read and not yet parsed; may hold a pipelined request
  std::optional<TRequestParser> FParser;  // fresh for every request
  bool FTimed = false;  // the request's read timeout is armed
  TBeastResponse FResponse;  // the response being written; the write refers to it
  std::optional<http::response_serializer<http::string_body>> FSerializer;  // how far FResponse is written
  // A streamed answer being written: its headers, how far it is written, what makes its pieces,
  // the piece being written and the bytes written so far.
  std::optional<TStreamedResponse> FStreamed;
  std::optional<http::response_serializer<http::buffer_body>> FStreamSerializer;
  THttpBodyStream FProducer;
  std::string FPiece;
  std::size_t FStreamedBytes = 0;
  std::string FRemoteAddress;
  // The request being answered, as far as its answer and log line need it.
  TClock::time_point FStart;
  unsigned FVersion = 11;
  bool FKeepAlive = false;
  bool FHead = false;
  std::string FMethod, FPath;
  std::string FLogUser;  // the answer's signed-in user, for its access-log line
};

}  // namespace

// One request's answer on its way back. The first Send writes it to the connection; the last copy
// to go answers 500 if nothing was sent. Either way the server's count of unanswered
// requests drops exactly once.
struct THttpResponder::TState {
  TState(std::shared_ptr<TConnection> C, TServerContext& Ctx, bool Gzip)
      : Connection(std::move(C)), Context(Ctx), AcceptsGzip(Gzip) {}
  ~TState() {
    if (!Sent.load()) Deliver(Failed());
  }
  // On the sender's thread (a worker for pages), so that no I/O thread spends its time on it.
  void Deliver(THttpResponse Response) {
    if (Sent.exchange(true)) return;
    Compress(Response);
    Connection->Deliver(std::move(Response));
    Connection.reset();
    Context.EndRequest();
  }
  // Text answers of some size are sent gzip-encoded to a client that accepts it; their Vary tells
  // caches that the encoding follows Accept-Encoding.
  void Compress(THttpResponse& Response) const {
    if (Response.Stream) return;  // streamed as made
    if (!IsCompressible(Response.ContentType) || Response.Body.size() < kMinGzipBytes) return;
    for (const auto& [Name, Value] : Response.Headers)
      if (beast::iequals(Name, "Content-Encoding")) return;
    Response.Headers.emplace_back("Vary", "Accept-Encoding");
    if (!AcceptsGzip) return;
    Response.Body = Gzip(Response.Body);
    Response.Headers.emplace_back("Content-Encoding", "gzip");
  }
  std::shared_ptr<TConnection> Connection;
  TServerContext& Context;
  const bool AcceptsGzip;
  std::atomic<bool> Sent{false};
};

void THttpResponder::Send(THttpResponse Response) const { FState->Deliver(std::move(Response)); }

namespace {

void TConnection::HandOn(TBeastRequest& Request) {
  if (!FContext.BeginRequest()) return CloseSocket();
  const bool Gzip = AcceptsGzip(Str(Request[http::field::accept_encoding]));
  const THttpResponder Responder(std::make_shared<THttpResponder::TState>(shared_from_this(), FContext, Gzip));
  try {
    FContext.Handler(ToRequest(Request, FRemoteAddress), Responder);
  } catch (...) {
    // Whatever the handler raised stays on the server: the browser learns only that it failed.
    Responder.Send(Failed());
  }
}

bool TServerContext::Register(const std::shared_ptr<TConnection>& Connection) {
  const std::lock_guard Lock(Mutex);
  if (Stopping) return false;
  Connections.emplace(Connection.get(), Connection);
  return true;
}

void ThrowIf(beast::error_code Ec, const THttpServerOptions& Options) {
  if (Ec)
    throw std::runtime_error("Cannot listen on " + Options.Address + ":" + std::to_string(Options.Port) + ": " +
                             Ec.message());
}

}  // namespace

std::string THttpRequest::Header(std::string_view Name) const {
  for (const auto& [Key, Value] : Headers)
    if (beast::iequals(Key, Name)) return Value;
  return {};
}

std::string THttpRequest::Cookie(std::string_view Name) const {
  for (const auto& [Key, Value] : Headers) {
    if (!beast::iequals(Key, "Cookie")) continue;
    std::string_view Rest = Value;
    while (!Rest.empty()) {
      const auto End = Rest.find(';');
      const std::string_view Pair = Trim(Rest.substr(0, End));
      Rest = End == std::string_view::npos ? std::string_view{} : Rest.substr(End + 1);
      const auto Equals = Pair.find('=');
      if (Equals == std::string_view::npos || Trim(Pair.substr(0, Equals)) != Name) continue;
      std::string_view Found = Trim(Pair.substr(Equals + 1));
      if (Found.size() >= 2 && Found.front() == '"' && Found.back() == '"') Found = Found.substr(1, Found.size() - 2);
      return std::string(Found);
    }
  }
  return {};
}

struct THttpServer::TImpl {
  TImpl(THttpServerOptions Options, THttpHandler Handler)
      : Context(std::move(Options), std::move(Handler)), Loops(MakeLoops(Context.Options.Threads)),
        Acceptor(AcceptLoop) {}

  // One event loop per I/O thread, each run by its thread alone: a connection's events are taken
  // and handled on one thread, with no hand-over between the loop's threads. The listener has a
  // loop and thread of its own, so that no connection's work holds up the next accept.
  static std::vector<std::unique_ptr<net::io_context>> MakeLoops(int Threads) {
    std::vector<std::unique_ptr<net::io_context>> Loops;
    for (int i = 0; i < std::max(1, Threads); ++i) {
      Loops.push_back(std::make_unique<net::io_context>(1));
      // The loop's first socket sets up its event notification, which takes descriptors: done
      // now, so that accepting a connection later cannot fail for want of them.
      tcp::socket Unopened(*Loops.back());
    }
    return Loops;
  }
  // The loop of the next accepted connection: they take turns.
  net::io_context& NextLoop() { return *Loops[NextLoopIndex++ % Loops.size()]; }

  void DoAccept() {
    Acceptor.async_accept(net::make_strand(NextLoop()), [this](beast::error_code Ec, tcp::socket Socket) {
      if (!Acceptor.is_open()) return;
      if (Ec) return BackOff();
      auto Connection = std::make_shared<TConnection>(std::move(Socket), Context);
      if (Context.Register(Connection)) Connection->Start();
      DoAccept();
    });
  }
  // An accept that failed (out of descriptors: EMFILE, ENFILE, ENOBUFS) fails again at once while
  // the cause lasts; retrying straight away would spin a core. The waiting connection stays in the
  // listen queue, and the open connections go on being served meanwhile.
  void BackOff() {
    AcceptRetry.expires_after(AcceptBackOff);
    AcceptRetry.async_wait([this](beast::error_code Ec) {
      if (Ec || !Acceptor.is_open()) return;
      DoAccept();
    });
  }

  // Declared first, destroyed last: handlers still queued in the io_context hold connections,
  // which unregister from it when they go.
  TServerContext Context;
  std::vector<std::unique_ptr<net::io_context>> Loops;
  net::io_context AcceptLoop{1};
  std::size_t NextLoopIndex = 0;  // on the accept loop's thread
  // Keeps the threads running while Stop() waits for answers that are still on their way.
  std::vector<net::executor_work_guard<net::io_context::executor_type>> Work;
  tcp::acceptor Acceptor;  // accepts run on the accept loop's thread, and so does Stop()'s close
  net::steady_timer AcceptRetry{Acceptor.get_executor()};  // on the acceptor's strand too
  std::vector<std::thread> Threads;
  std::uint16_t BoundPort = 0;
  bool Started = false;
};

THttpServer::THttpServer(THttpServerOptions Options, THttpHandler Handler)
    : FImpl(std::make_unique<TImpl>(std::move(Options), std::move(Handler))) {}

THttpServer::~THttpServer() { Stop(); }

void THttpServer::Start() {
  if (FImpl->Started) throw std::logic_error("THttpServer::Start: the server was started before");
  FImpl->Started = true;
  const auto& Options = FImpl->Context.Options;
  beast::error_code Ec;
  const auto Address = net::ip::make_address(Options.Address, Ec);
  ThrowIf(Ec, Options);
  const tcp::endpoint Endpoint{Address, Options.Port};
  auto& Acceptor = FImpl->Acceptor;
  Acceptor.open(Endpoint.protocol(), Ec);
  ThrowIf(Ec, Options);
  Acceptor.set_option(net::socket_base::reuse_address(true), Ec);
  ThrowIf(Ec, Options);
  Acceptor.bind(Endpoint, Ec);
  ThrowIf(Ec, Options);
  Acceptor.listen(net::socket_base::max_listen_connections, Ec);
  ThrowIf(Ec, Options);
  FImpl->BoundPort = Acceptor.local_endpoint().port();
  FImpl->DoAccept();
  FImpl->Work.push_back(net::make_work_guard(FImpl->AcceptLoop));
  FImpl->Threads.emplace_back([Impl = FImpl.get()] { Impl->AcceptLoop.run(); });
  for (const auto& Loop : FImpl->Loops) {
    FImpl->Work.push_back(net::make_work_guard(*Loop));
    FImpl->Threads.emplace_back([Loop = Loop.get()] {
      tl_MayWatch = false;
      Loop->run();
    });
  }
}

void THttpServer::Stop() {
  const auto Open = FImpl->Context.BeginStop();
  net::post(FImpl->Acceptor.get_executor(), [Impl = FImpl.get()] {
    beast::error_code Ignored;
    Impl->Acceptor.close(Ignored);
    Impl->AcceptRetry.cancel();
  });
  // No request is handed on from now on; those handed on before are answered first (their
  // connections are closed after that, since an answer is written off the connection's strand).
  FImpl->Context.AwaitAnswers();
  for (const auto& Connection : Open)
    if (const auto Alive = Connection.lock()) Alive->Close();
  FImpl->Work.clear();
  // With the listener and the sockets closed, every thread runs out of work and returns.
  for (auto& Thread : FImpl->Threads) Thread.join();
  FImpl->Threads.clear();
}

std::uint16_t THttpServer::Port() const { return FImpl->BoundPort; }

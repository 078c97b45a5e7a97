#include "web/http/http_server.h"

#include <pthread.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <condition_variable>
#include <cstdio>
#include <ctime>
#include <exception>
#include <iostream>
#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>
#include <type_traits>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>

#include "web/http/gzip.h"
#include "web/http/log_text.h"
#include "web/http/log_writer.h"
#include "web/http/request_rules.h"

namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;
namespace ssl = net::ssl;
using tcp = net::ip::tcp;

namespace {

using TBeastResponse = http::response<http::string_body>;
// An answer whose body a THttpBodyStream makes while it is written, one piece at a time.
using TStreamedResponse = http::response<http::buffer_body>;
using TClock = std::chrono::steady_clock;
using TTlsStream = beast::ssl_stream<beast::tcp_stream>;

// How long a connection that closes after its last response reads and drops the peer's remaining
// input (closing with unread input resets the connection, and the peer could lose the response),
// and how long a TLS connection waits for the peer's close_notify.
constexpr auto LingerTime = std::chrono::seconds(1);
constexpr std::size_t ReadChunkBytes = 16 * 1024;
// The pause after a failed accept before the next one.
constexpr auto AcceptBackOff = std::chrono::milliseconds(50);
// A connection waiting for its next request gives back a read buffer larger than this.
constexpr std::size_t IdleBufferBytes = 64 * 1024;
constexpr const char* StrictTransportSecurity = "max-age=31536000";

// How deeply the answering code nests on this thread, and the deepest seen on any thread.
thread_local std::size_t tl_AnswerNesting = 0;
std::atomic<std::size_t> g_AnswerNestingPeak{0};

class TAnswerNesting {
 public:
  TAnswerNesting() {
    const std::size_t Depth = ++tl_AnswerNesting;
    std::size_t Peak = g_AnswerNestingPeak.load();
    while (Depth > Peak && !g_AnswerNestingPeak.compare_exchange_weak(Peak, Depth)) {
    }
  }
  ~TAnswerNesting() { --tl_AnswerNesting; }
  TAnswerNesting(const TAnswerNesting&) = delete;
  TAnswerNesting& operator=(const TAnswerNesting&) = delete;
};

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

// Whether a Set-Cookie value has the Secure attribute.
bool IsSecureCookie(std::string_view Cookie) {
  for (std::size_t At = Cookie.find(';'); At != std::string_view::npos; At = Cookie.find(';', At + 1)) {
    const std::string_view Attribute = Trim(Cookie.substr(At + 1, Cookie.find(';', At + 1) - At - 1));
    if (beast::iequals(Attribute, "Secure")) return true;
  }
  return false;
}

// Safe defaults for every response; a handler that sets one of them keeps its own value (a
// cacheable image sets its own Cache-Control). Over TLS the browser is told to keep to HTTPS, and
// every cookie is kept from plain HTTP.
template <class TResponse>
void AddDefaultHeaders(TResponse& Response, bool Tls) {
  static const std::array<std::pair<const char*, const char*>, 3> Defaults{{
      {"Cache-Control", "no-store"},
      {"X-Content-Type-Options", "nosniff"},
      {"X-Frame-Options", "DENY"},
  }};
  for (const auto& [Name, Value] : Defaults)
    if (Response.find(Name) == Response.end()) Response.set(Name, Value);
  if (!Tls) return;
  Response.set(http::field::strict_transport_security, StrictTransportSecurity);
  std::vector<std::string> Cookies;
  for (auto [At, End] = Response.equal_range(http::field::set_cookie); At != End; ++At) {
    const std::string Cookie = Str(At->value());
    Cookies.push_back(IsSecureCookie(Cookie) ? Cookie : Cookie + "; Secure");
  }
  if (Cookies.empty()) return;
  Response.erase(http::field::set_cookie);
  for (const std::string& Cookie : Cookies) Response.insert(http::field::set_cookie, Cookie);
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

void WriteToStderr(const std::string& Line) { std::cerr << Line << '\n'; }

// A moment as ISO 8601 in UTC with milliseconds.
std::string IsoTime(std::chrono::system_clock::time_point At) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(At);
  const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(At.time_since_epoch()).count() % 1000;
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[32];
  const std::size_t n = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
  std::snprintf(text + n, sizeof text - n, ".%03dZ", static_cast<int>(millis));
  return text;
}

// What the responder needs of a connection, whatever its stream.
class TConnectionBase : public std::enable_shared_from_this<TConnectionBase> {
 public:
  virtual ~TConnectionBase() = default;
  // From any thread: posts the answer to the connection's strand, which sends it.
  virtual void Deliver(THttpResponse&& Response) = 0;
  // From any thread: closes the connection once the answer being sent, if any, is out.
  virtual void Close() = 0;

  // Since when the connection has waited for its next request (steady clock ticks), or 0 while a
  // request is under way. Written on the strand, read by the accept's scan near the limit.
  std::atomic<TClock::rep> IdleSince{0};
};

// What the connections share with the server: settings, the handler, the log, the open
// connections with their client addresses (for the limits and for Stop) and the count of
// requests handed on and not yet answered, which Stop() waits for.
struct TServerContext {
  TServerContext(THttpServerOptions O, THttpHandler H)
      : Options(std::move(O)), Handler(std::move(H)),
        Writer(Options.AccessLog ? Options.AccessLog : TAccessLog(WriteToStderr)) {}

  const THttpServerOptions Options;
  const THttpHandler Handler;
  TLogWriter Writer;
  bool Tls = false;  // set by Start() before the first accept

  std::mutex Mutex;
  std::condition_variable Answered;
  // Requests handed on and not yet answered, and in its top bit whether Stop() has begun, after
  // which no connection is registered nor request handed on. One word, so that a request counts
  // itself and learns whether the server stops in one step, and an answer leaves the count
  // without the lock, which every request of every thread would otherwise take twice. Only the
  // last answer of a stopping server takes it: Stop() waits on Answered under it.
  static constexpr std::size_t StopBit = std::size_t{1} << (sizeof(std::size_t) * 8 - 1);
  std::atomic<std::size_t> Requests{0};
  bool Stopping() const { return (Requests.load() & StopBit) != 0; }
  struct TEntry {
    std::weak_ptr<TConnectionBase> Connection;
    std::string Address;
  };
  // A connection stays here until its destructor unregisters it, so under Mutex it is alive.
  std::map<TConnectionBase*, TEntry> Connections;
  std::map<std::string, std::size_t> PerAddress;

  // False once the server is stopping: the request is not handed on.
  bool BeginRequest() {
    if ((Requests.fetch_add(1) & StopBit) == 0) return true;
    EndRequest();
    return false;
  }
  void EndRequest() {
    std::size_t Was = Requests.load();
    while (Was != (StopBit | 1))
      if (Requests.compare_exchange_weak(Was, Was - 1)) return;
    const std::lock_guard Lock(Mutex);
    --Requests;
    Answered.notify_all();
  }
  void AwaitAnswers() {
    std::unique_lock Lock(Mutex);
    Answered.wait(Lock, [this] { return Requests.load() == StopBit; });
  }

  // False when the connection may not stay: the server is stopping, or a limit is reached. Near
  // the process's limit the connection that has waited longest for a request makes way; it is
  // handed back in MakesWay for the caller to close.
  bool Register(const std::shared_ptr<TConnectionBase>& Connection, const std::string& Address,
                std::shared_ptr<TConnectionBase>& MakesWay);
  void Unregister(TConnectionBase* Connection);
  std::vector<std::weak_ptr<TConnectionBase>> BeginStop() {
    const std::lock_guard Lock(Mutex);
    Requests |= StopBit;
    std::vector<std::weak_ptr<TConnectionBase>> Open;
    for (const auto& Entry : Connections) Open.push_back(Entry.second.Connection);
    return Open;
  }

  // "2026-01-31T12:00:00.123Z 127.0.0.1 GET /path 200 5120 1.25ms alice": time (UTC), client,
  // request, status, body bytes, milliseconds and the signed-in user ("-" for none). The parts
  // are copied here; the log's thread words the line.
  void Log(std::string_view Method, std::string_view Path, unsigned Status, std::size_t Bytes, TClock::duration Elapsed,
           const std::string& Client, std::string User) {
    Writer.Write([At = std::chrono::system_clock::now(), Method = std::string(Method), Path = std::string(Path), Status,
                  Bytes, Elapsed, Client, User = std::move(User)] {
      char Millis[32];
      std::snprintf(Millis, sizeof Millis, "%.2fms", std::chrono::duration<double, std::milli>(Elapsed).count());
      const auto Field = [](std::string_view Text) { return Text.empty() ? std::string("-") : LogText(Text, true); };
      return IsoTime(At) + ' ' + Field(Client) + ' ' + Field(Method) + ' ' + Field(Path) + ' ' + std::to_string(Status) +
             ' ' + std::to_string(Bytes) + ' ' + Millis + ' ' + Field(User);
    });
  }
};

bool TServerContext::Register(const std::shared_ptr<TConnectionBase>& Connection, const std::string& Address,
                              std::shared_ptr<TConnectionBase>& MakesWay) {
  const std::lock_guard Lock(Mutex);
  if (Stopping()) return false;
  const auto Same = PerAddress.find(Address);
  if (Same != PerAddress.end() && Same->second >= Options.MaxConnectionsPerAddress) return false;
  const std::size_t Max = std::max<std::size_t>(1, Options.MaxConnections);
  if (Connections.size() >= Max - Max / 8) {
    // Only near the limit: the scan costs nothing while the server has room.
    TConnectionBase* Longest = nullptr;
    for (const auto& [Open, Entry] : Connections) {
      const TClock::rep Since = Open->IdleSince.load();
      if (Since != 0 && (Longest == nullptr || Since < Longest->IdleSince.load())) Longest = Open;
    }
    if (Longest != nullptr) {
      Longest->IdleSince = 0;  // not chosen twice
      MakesWay = Connections.at(Longest).Connection.lock();
    }
  }
  if (Connections.size() >= Max && MakesWay == nullptr) return false;
  ++PerAddress[Address];
  Connections.emplace(Connection.get(), TEntry{Connection, Address});
  return true;
}

void TServerContext::Unregister(TConnectionBase* Connection) {
  const std::lock_guard Lock(Mutex);
  const auto Found = Connections.find(Connection);
  if (Found == Connections.end()) return;
  const auto Same = PerAddress.find(Found->second.Address);
  if (--Same->second == 0) PerAddress.erase(Same);
  Connections.erase(Found);
}

// What kind of exception is being handled, for the log.
const char* ExceptionKind() {
  try {
    throw;
  } catch (const std::exception&) {
    return "a std::exception";
  } catch (...) {
    return "an exception that is not a std::exception";
  }
}

}  // namespace

// One request's answer on its way back. The first Send posts it to the connection; the last copy
// to go answers 500 if nothing was sent. Either way the server's count of unanswered requests
// drops exactly once.
struct THttpResponder::TState {
  TState(std::shared_ptr<TConnectionBase> C, TServerContext& Ctx, bool Gzip)
      : Connection(std::move(C)), Context(Ctx), AcceptsGzip(Gzip) {}
  ~TState() {
    if (!Sent.load()) Deliver(Failed());
  }
  // On the sender's thread (a worker, for pages), so that no I/O thread spends its time on gzip.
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
  std::shared_ptr<TConnectionBase> Connection;
  TServerContext& Context;
  const bool AcceptsGzip;
  std::atomic<bool> Sent{false};
};

void THttpResponder::Send(THttpResponse Response) const { FState->Deliver(std::move(Response)); }

namespace {

// One socket, plain (beast::tcp_stream) or TLS (TTlsStream). Every step runs on the connection's
// strand, and the pending operation's handler holds the connection alive; while a request is with
// the handler, its responder does. With neither, it is gone.
template <class TStream>
class TConnection final : public TConnectionBase {
  static constexpr bool Tls = std::is_same_v<TStream, TTlsStream>;

 public:
  TConnection(TStream&& Stream, std::string RemoteAddress, TServerContext& Context)
      : FContext(Context), FStream(std::move(Stream)), FRemoteAddress(std::move(RemoteAddress)),
        FTimer(FStream.get_executor()) {
    // A write tried at once then stops where the socket's buffer is full instead of waiting.
    beast::error_code Ignored;
    Tcp().socket().non_blocking(true, Ignored);
  }
  ~TConnection() override { FContext.Unregister(this); }

  // Posted, not run in the accept's handler: the next accept must not wait for a handshake or a
  // first request.
  void Start() {
    net::post(FStream.get_executor(), [Self = Self()] { Self->Begin(); });
  }
  void Deliver(THttpResponse&& Response) override {
    net::post(FStream.get_executor(), [Self = Self(), Response = std::move(Response)]() mutable {
      Self->OnAnswer(std::move(Response));
    });
  }
  void Close() override {
    net::post(FStream.get_executor(), [Self = Self()] {
      if (!Self->FWriting) return Self->CloseSocket();
      // The answer being written goes out first, within the linger time.
      Self->FCloseAfterWrite = true;
      Self->SetDeadline(LingerTime);
    });
  }

 private:
  std::shared_ptr<TConnection> Self() { return std::static_pointer_cast<TConnection>(shared_from_this()); }
  beast::tcp_stream& Tcp() { return beast::get_lowest_layer(FStream); }

  // The connection's one deadline, for what it waits on now (a request, the rest of one, a write,
  // the peer's close): past it, the socket is closed, which ends the pending operation. Moving it
  // later costs no more than storing it: the timer, armed for an earlier moment, finds the
  // deadline moved when it fires and waits again for the rest. Only a deadline earlier than the
  // timer's re-arms it, so a keep-alive request that comes whole changes no timer at all.
  void SetDeadline(std::chrono::milliseconds Within) {
    FDeadline = TClock::now() + Within;
    if (FDeadline < FTimerAt) ArmTimer();
  }
  // Nothing to wait for on the socket: the request is with the handler.
  void ClearDeadline() { FDeadline = TClock::time_point::max(); }
  void ArmTimer() {
    FTimerAt = FDeadline;
    FTimer.expires_at(FTimerAt);
    // The timer does not keep the connection: one that is gone has nothing left to close.
    FTimer.async_wait([Weak = weak_from_this()](beast::error_code Ec) {
      const auto Alive = Weak.lock();
      if (!Alive || Ec) return;  // gone, or re-armed or cancelled meanwhile
      static_cast<TConnection&>(*Alive).OnTimer();
    });
  }
  void OnTimer() {
    FTimerAt = TClock::time_point::max();
    if (FDeadline == TClock::time_point::max()) return;
    if (TClock::now() >= FDeadline) return CloseSocket();
    ArmTimer();
  }

  void Begin() {
    if constexpr (Tls) {
      SetDeadline(FContext.Options.ReadTimeout);
      FStream.async_handshake(ssl::stream_base::server, [Self = Self()](beast::error_code Ec) {
        if (Ec) return Self->CloseSocket();
        Self->AwaitRequest();
      });
    } else {
      AwaitRequest();
    }
  }

  // Waits for a request's first bytes: under the read timeout for a connection's first request,
  // under the idle timeout between keep-alive requests.
  void AwaitRequest() {
    FReader.emplace(FContext.Options);
    // Pipelined: the next request is here already. It is taken up from the strand's queue, so a
    // run of requests answered at once does not nest one call chain in the other.
    if (FBuffer.size() > 0) return net::post(FStream.get_executor(), [Self = Self()] { Self->StartRequest(); });
    if (FBuffer.capacity() > IdleBufferBytes) FBuffer.shrink_to_fit();
    IdleSince = std::max<TClock::rep>(1, TClock::now().time_since_epoch().count());
    SetDeadline(FServed == 0 ? FContext.Options.ReadTimeout : FContext.Options.IdleTimeout);
    FTimed = FServed == 0;
    FStream.async_read_some(FBuffer.prepare(ReadChunkBytes), [Self = Self()](beast::error_code Ec, std::size_t Bytes) {
      Self->IdleSince = 0;
      if (Ec) return Self->CloseSocket();
      Self->FBuffer.commit(Bytes);
      Self->StartRequest();
    });
  }
  void StartRequest() {
    if (FServed > 0) FTimed = false;
    Parse();
  }
  // What has arrived is parsed at once (a request mostly comes whole); only a request still on
  // its way arms its deadline, fixed at that moment, so a peer that trickles bytes cannot
  // stretch it, and a request that came whole costs no timer change.
  void Parse() {
    const auto Data = FBuffer.data();
    FBuffer.consume(FReader->Put({static_cast<const char*>(Data.data()), Data.size()}));
    if (const unsigned Status = FReader->Refused()) return Refuse(Status);
    if (FReader->Done()) return OnRequest();
    if (!std::exchange(FTimed, true)) SetDeadline(FContext.Options.ReadTimeout);
    FStream.async_read_some(FBuffer.prepare(ReadChunkBytes), [Self = Self()](beast::error_code Ec, std::size_t Bytes) {
      // A peer gone or silent past the deadline mid-request: nobody to answer.
      if (Ec) return Self->CloseSocket();
      Self->FBuffer.commit(Bytes);
      Self->Parse();
    });
  }

  void OnRequest() {
    ClearDeadline();
    TBeastRequest Request = FReader->Release();
    FReader.reset();
    ++FServed;
    FStart = TClock::now();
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
  void HandOn(TBeastRequest& Request) {
    if (!FContext.BeginRequest()) return CloseSocket();
    const bool Gzip = AcceptsGzip(Str(Request[http::field::accept_encoding]));
    const THttpResponder Responder(std::make_shared<THttpResponder::TState>(shared_from_this(), FContext, Gzip));
    const TAnswerNesting Nesting;
    try {
      FContext.Handler(ToRequest(Request, FRemoteAddress), Responder);
    } catch (...) {
      // Whatever the handler raised stays on the server: the browser learns only that it failed,
      // and the log names the request, not the exception's text, which may hold anything.
      FContext.Writer.Write("handler error: " + LogText(FMethod + ' ' + FPath) + " raised " + ExceptionKind());
      Responder.Send(Failed());
    }
  }

  void OnAnswer(THttpResponse&& Handled) {
    const TAnswerNesting Nesting;
    FLogUser = Handled.LogUser;
    if (Handled.Stream) return AnswerStreamed(std::move(Handled));
    auto Response = ToBeast(std::move(Handled), FVersion, FKeepAlive);
    if (!Response) Response = TextResponse(http::status::internal_server_error, FVersion, FKeepAlive);
    // A HEAD answer keeps the Content-Length that GET would have and sends no body.
    if (FHead) Response->body().clear();
    Answer(std::move(*Response));
  }

  // A request that could not be read is answered, then the connection closes: its input is out
  // of step. The request line is named in the log when it came.
  void Refuse(unsigned Status) {
    const TBeastRequest& Request = FReader->Request();
    const std::string_view Method = Request.method_string(), Path = PathOf(Request.target());
    FMethod = FReader->Started() ? Str(Method) : "";
    FPath = FReader->Started() ? Str(Path) : "";
    FStart = TClock::now();
    FHead = false;
    Answer(TextResponse(static_cast<http::status>(Status), 11, false));
  }

  void Answer(TBeastResponse Response) {
    AddDefaultHeaders(Response, Tls);
    FContext.Log(FMethod, FPath, Response.result_int(), Response.body().size(), TClock::now() - FStart, FRemoteAddress,
                 std::exchange(FLogUser, std::string()));
    FResponse = std::move(Response);
    FSerializer.emplace(FResponse);
    if constexpr (!Tls) {
      // As far as the socket takes it now (a page almost always whole), on the strand: only the
      // rest is written asynchronously, under the write timeout.
      beast::error_code Ec;
      http::write(Tcp().socket(), *FSerializer, Ec);
      if (Ec != net::error::would_block) return OnWrite(Ec);
    }
    FWriting = true;
    if (!FCloseAfterWrite) SetDeadline(FContext.Options.WriteTimeout);
    http::async_write(FStream, *FSerializer, [Self = Self()](beast::error_code Ec, std::size_t) { Self->OnWrite(Ec); });
  }
  void OnWrite(beast::error_code Ec) {
    FWriting = false;
    if (Ec) return CloseSocket();
    const bool Last = FResponse.need_eof() || FCloseAfterWrite;
    FSerializer.reset();
    FResponse = {};
    if (Last) return Finish();
    AwaitRequest();
  }

  // A streamed answer: the headers, then one piece of the body per write, each made only once
  // the one before is written, so the memory it takes is one piece whatever the body's size. The
  // log line follows its end, with the bytes sent.
  void AnswerStreamed(THttpResponse&& Handled) {
    FStreamed.emplace();
    TStreamedResponse& Response = *FStreamed;
    if (!Handled.Body.empty() || !SetHead(Response, Handled, FVersion)) {
      FStreamed.reset();
      return Answer(TextResponse(http::status::internal_server_error, FVersion, FKeepAlive));
    }
    AddDefaultHeaders(Response, Tls);
    Response.keep_alive(FKeepAlive && FVersion >= 11);
    if (FVersion >= 11) Response.chunked(true);
    Response.body().data = nullptr;
    Response.body().more = !FHead;
    FProducer = std::move(Handled.Stream);
    FStreamedBytes = 0;
    FStreamSerializer.emplace(Response);
    FWriting = true;
    if (!FCloseAfterWrite) SetDeadline(FContext.Options.WriteTimeout);
    http::async_write_header(FStream, *FStreamSerializer,
                             [Self = Self()](beast::error_code Ec, std::size_t Bytes) { Self->OnStreamedWrite(Ec, Bytes); });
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
    if (!FCloseAfterWrite) SetDeadline(FContext.Options.WriteTimeout);
    http::async_write(FStream, *FStreamSerializer,
                      [Self = Self()](beast::error_code Ec2, std::size_t Bytes2) { Self->OnStreamedWrite(Ec2, Bytes2); });
  }
  void EndStreamed(bool Complete) {
    FWriting = false;
    FContext.Log(FMethod, FPath, FStreamed->result_int(), FStreamedBytes, TClock::now() - FStart, FRemoteAddress,
                 std::exchange(FLogUser, std::string()));
    const bool Last = !Complete || FStreamed->need_eof() || FCloseAfterWrite;
    FStreamSerializer.reset();
    FStreamed.reset();
    FProducer = nullptr;
    FPiece = std::string();
    if (!Complete) return CloseSocket();
    if (Last) return Finish();
    AwaitRequest();
  }

  // After the last response. TLS: close_notify, and the peer's awaited a moment. Plain: no more
  // output, and input dropped until the peer closes or the linger time ends.
  void Finish() {
    SetDeadline(LingerTime);
    if constexpr (Tls) {
      FStream.async_shutdown([Self = Self()](beast::error_code) { Self->CloseSocket(); });
    } else {
      beast::error_code Ignored;
      Tcp().socket().shutdown(tcp::socket::shutdown_send, Ignored);
      FBuffer.clear();
      ReadAndDrop();
    }
  }
  void ReadAndDrop() {
    FStream.async_read_some(FBuffer.prepare(ReadChunkBytes), [Self = Self()](beast::error_code Ec, std::size_t) {
      if (Ec) return Self->CloseSocket();
      Self->ReadAndDrop();
    });
  }

  void CloseSocket() {
    ClearDeadline();
    FTimer.cancel();
    beast::error_code Ignored;
    Tcp().socket().shutdown(tcp::socket::shutdown_both, Ignored);
    Tcp().close();
  }

  TServerContext& FContext;
  TStream FStream;
  const std::string FRemoteAddress;
  beast::flat_buffer FBuffer;  // bytes read and not yet parsed; may hold a pipelined request
  std::optional<TRequestReader> FReader;  // fresh for every request
  std::size_t FServed = 0;  // requests read on this connection
  bool FTimed = false;  // the read deadline of the request under way is set
  net::steady_timer FTimer;
  TClock::time_point FDeadline = TClock::time_point::max();  // none while it is max
  TClock::time_point FTimerAt = TClock::time_point::max();  // when FTimer fires; max when it waits on nothing
  TBeastResponse FResponse;  // the response being written; the write refers to it
  std::optional<http::response_serializer<http::string_body>> FSerializer;  // how far FResponse is written
  // A streamed answer being written: its headers, how far it is written, what makes its pieces,
  // the piece being written and the bytes written so far.
  std::optional<TStreamedResponse> FStreamed;
  std::optional<http::response_serializer<http::buffer_body>> FStreamSerializer;
  THttpBodyStream FProducer;
  std::string FPiece;
  std::size_t FStreamedBytes = 0;
  bool FWriting = false;
  bool FCloseAfterWrite = false;  // the server stops: no request after this answer
  // The request being answered, as far as its answer and log line need it.
  TClock::time_point FStart;
  unsigned FVersion = 11;
  bool FKeepAlive = false;
  bool FHead = false;
  std::string FMethod, FPath;
  std::string FLogUser;  // the answer's signed-in user, for its access-log line
};

void ThrowIf(beast::error_code Ec, const THttpServerOptions& Options) {
  if (Ec)
    throw std::runtime_error("Cannot listen on " + Options.Address + ":" + std::to_string(Options.Port) + ": " +
                             Ec.message());
}

// The server's TLS settings: TLS 1.2 and later, the certificate chain and key from their files.
std::unique_ptr<ssl::context> TlsContext(const THttpServerOptions& Options) {
  auto Context = std::make_unique<ssl::context>(ssl::context::tls_server);
  Context->set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 | ssl::context::no_sslv3 |
                       ssl::context::no_tlsv1 | ssl::context::no_tlsv1_1 | ssl::context::single_dh_use);
  beast::error_code Ec;
  Context->use_certificate_chain_file(Options.TlsCertificateFile, Ec);
  if (Ec) throw std::runtime_error("Cannot use the TLS certificate " + Options.TlsCertificateFile + ": " + Ec.message());
  Context->use_private_key_file(Options.TlsKeyFile, ssl::context::pem, Ec);
  if (Ec) throw std::runtime_error("Cannot use the TLS key " + Options.TlsKeyFile + ": " + Ec.message());
  return Context;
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

// One event loop per I/O thread, each run by its thread alone, and the connections take turns
// among them: a connection's strand is then its loop's one thread (an implicit strand: the loop's
// handlers never run at the same time, so no strand object needs to order them), and an answer
// posted to it wakes that thread only, with no hand-over between threads. The listener has a loop
// and thread of its own, so that no connection's work holds up the next accept.
struct THttpServer::TImpl {
  TImpl(THttpServerOptions Options, THttpHandler Handler)
      : Context(std::move(Options), std::move(Handler)), Loops(MakeLoops(Context.Options.Threads)) {}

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
  // The loop of the next accepted connection (on the accept loop's thread).
  net::io_context& NextLoop() { return *Loops[NextLoopIndex++ % Loops.size()]; }

  void DoAccept() {
    Acceptor.async_accept(NextLoop(), [this](beast::error_code Ec, tcp::socket Socket) {
      if (!Acceptor.is_open()) return;
      if (Ec) return BackOff();
      Admit(std::move(Socket));
      DoAccept();
    });
  }
  // A connection past a limit is closed at once, before any byte is read from it.
  void Admit(tcp::socket&& Socket) {
    beast::error_code Ec;
    const std::string Address = Socket.remote_endpoint(Ec).address().to_string();
    if (Ec) return;
    std::shared_ptr<TConnectionBase> MakesWay;
    if (Tls) {
      auto Connection = std::make_shared<TConnection<TTlsStream>>(TTlsStream(std::move(Socket), *Tls), Address, Context);
      if (Context.Register(Connection, Address, MakesWay)) Connection->Start();
    } else {
      auto Connection = std::make_shared<TConnection<beast::tcp_stream>>(beast::tcp_stream(std::move(Socket)), Address, Context);
      if (Context.Register(Connection, Address, MakesWay)) Connection->Start();
    }
    if (MakesWay) MakesWay->Close();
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

  // Declared first, destroyed last: handlers still queued in the loops hold connections, which
  // unregister from it when they go.
  TServerContext Context;
  std::unique_ptr<ssl::context> Tls;  // set by Start() when the options name a certificate
  std::vector<std::unique_ptr<net::io_context>> Loops;
  net::io_context AcceptLoop{1};
  std::size_t NextLoopIndex = 0;
  // Keep the threads running while Stop() waits for answers that are still on their way.
  std::vector<net::executor_work_guard<net::io_context::executor_type>> Work;
  tcp::acceptor Acceptor{AcceptLoop};  // accepts, retries and Stop()'s close run on the accept loop
  net::steady_timer AcceptRetry{AcceptLoop};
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
  if (!Options.TlsCertificateFile.empty() || !Options.TlsKeyFile.empty()) {
    FImpl->Tls = TlsContext(Options);
    FImpl->Context.Tls = true;
  }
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
  net::post(FImpl->AcceptLoop, [Impl = FImpl.get()] { Impl->DoAccept(); });
  FImpl->Work.push_back(net::make_work_guard(FImpl->AcceptLoop));
  // Named for profilers and debuggers (at most 15 characters).
  FImpl->Threads.emplace_back([Impl = FImpl.get()] {
    pthread_setname_np(pthread_self(), "kel-http-accept");
    Impl->AcceptLoop.run();
  });
  for (const auto& Loop : FImpl->Loops) {
    FImpl->Work.push_back(net::make_work_guard(*Loop));
    FImpl->Threads.emplace_back([Loop = Loop.get()] {
      pthread_setname_np(pthread_self(), "kel-http-io");
      Loop->run();
    });
  }
}

void THttpServer::Stop() {
  const auto Open = FImpl->Context.BeginStop();
  net::post(FImpl->AcceptLoop, [Impl = FImpl.get()] {
    beast::error_code Ignored;
    Impl->Acceptor.close(Ignored);
    Impl->AcceptRetry.cancel();
  });
  // No request is handed on from now on; those handed on before are answered first, then every
  // connection closes once its answer is out.
  FImpl->Context.AwaitAnswers();
  for (const auto& Connection : Open)
    if (const auto Alive = Connection.lock()) Alive->Close();
  FImpl->Work.clear();
  // With the listener and the sockets closed, every thread runs out of work and returns.
  for (auto& Thread : FImpl->Threads) Thread.join();
  FImpl->Threads.clear();
  FImpl->Context.Writer.Flush();
}

void THttpServer::Log(std::string Line) { FImpl->Context.Writer.Write(std::move(Line)); }

std::uint16_t THttpServer::Port() const { return FImpl->BoundPort; }

std::size_t THttpServer::AnswerNestingPeak() { return g_AnswerNestingPeak.load(); }

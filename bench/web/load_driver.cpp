#include "load_driver.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <stdexcept>
#include <thread>

#include <time.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;
using tcp = net::ip::tcp;

namespace {

using TClock = std::chrono::steady_clock;

constexpr std::size_t MaxClients = 256;
constexpr std::uint64_t MaxResponseBytes = 64 * 1024 * 1024;

std::string Str(beast::string_view S) { return std::string(S.data(), S.size()); }

// One client's connection. Each step runs the client's own io_context until the operation ends,
// by completing or by the stream's timeout, so it blocks like a plain socket but cannot hang.
class TLoadClient {
 public:
  explicit TLoadClient(const TLoadOptions& Options) : FOptions(Options) {}

  // False when the connection failed; a response that ends the connection closes it, and the
  // next round trip connects again.
  bool RoundTrip(const TLoadRequest& Request, TLoadResponse& Response) {
    if (!FConnected && !Connect()) return false;
    http::request<http::string_body> Out;
    Out.method_string(Request.Method);
    Out.target(Request.Target);
    Out.version(11);
    for (const auto& [Name, Value] : Request.Headers) Out.insert(Name, Value);
    if (Out.find(http::field::host) == Out.end())
      Out.set(http::field::host, "127.0.0.1:" + std::to_string(FOptions.Port));
    Out.body() = Request.Body;
    Out.prepare_payload();
    FStream.expires_after(FOptions.IoTimeout);
    if (Await([&](auto Handler) { http::async_write(FStream, Out, std::move(Handler)); })) return Fail();

    http::response_parser<http::string_body> Parser;
    Parser.body_limit(MaxResponseBytes);
    Parser.skip(Out.method() == http::verb::head);
    FStream.expires_after(FOptions.IoTimeout);
    if (Await([&](auto Handler) { http::async_read(FStream, FBuffer, Parser, std::move(Handler)); })) return Fail();

    const auto& In = Parser.get();
    Response.Status = static_cast<int>(In.result_int());
    for (const auto& Field : In) {
      Response.Headers.emplace_back(Str(Field.name_string()), Str(Field.value()));
      if (Field.name() == http::field::set_cookie) Response.SetCookies.push_back(Str(Field.value()));
    }
    Response.Body = In.body();
    if (!In.keep_alive()) Disconnect();
    return true;
  }

 private:
  bool Connect() {
    FStream.expires_after(FOptions.IoTimeout);
    const tcp::endpoint Server{net::ip::address_v4::loopback(), FOptions.Port};
    if (Await([&](auto Handler) { FStream.async_connect(Server, std::move(Handler)); })) return false;
    FConnected = true;
    return true;
  }
  void Disconnect() {
    FStream.close();
    FBuffer.clear();
    FConnected = false;
  }
  bool Fail() {
    Disconnect();
    return false;
  }

  // Starts an operation with a handler that keeps its error, and runs it to its end.
  template <class TStart>
  beast::error_code Await(TStart&& Start) {
    beast::error_code Result;
    Start([&Result](beast::error_code Ec, auto&&...) { Result = Ec; });
    FIoc.restart();
    FIoc.run();
    return Result;
  }

  const TLoadOptions& FOptions;
  net::io_context FIoc{1};
  beast::tcp_stream FStream{FIoc};
  beast::flat_buffer FBuffer;
  bool FConnected = false;
};

double CpuSeconds(clockid_t Clock) {
  timespec Now{};
  clock_gettime(Clock, &Now);
  return static_cast<double>(Now.tv_sec) + static_cast<double>(Now.tv_nsec) / 1e9;
}

struct TClientResult {
  std::vector<double> Milliseconds;  // one per round trip
  double CpuSeconds = 0;             // the client thread's
  bool Failed = false;
  std::exception_ptr Error;
};

void RunClient(std::size_t Client, const TLoadOptions& Options, const TLoadScript& Script,
               TClock::time_point Deadline, TClientResult& Result) {
  try {
    TLoadClient Connection(Options);
    TLoadResponse Previous;
    while (Result.Milliseconds.size() < Options.MaxRoundTrips && TClock::now() < Deadline) {
      if (!Result.Milliseconds.empty() && Options.Gap.count() > 0) std::this_thread::sleep_for(Options.Gap);
      const auto Next = Script(Client, Previous);
      if (!Next) break;
      TLoadResponse Response;
      const auto Start = TClock::now();
      if (!Connection.RoundTrip(*Next, Response)) {
        Result.Failed = true;
        break;
      }
      Result.Milliseconds.push_back(std::chrono::duration<double, std::milli>(TClock::now() - Start).count());
      Previous = std::move(Response);
    }
  } catch (...) {
    Result.Error = std::current_exception();
  }
  Result.CpuSeconds = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
}

// Nearest rank: the smallest value that at least Fraction of the values do not exceed.
double Percentile(std::vector<double>& Values, double Fraction) {
  if (Values.empty()) return 0;
  const auto Rank = static_cast<std::size_t>(std::ceil(Fraction * static_cast<double>(Values.size())));
  const auto At = Values.begin() + static_cast<std::ptrdiff_t>(std::clamp<std::size_t>(Rank, 1, Values.size()) - 1);
  std::nth_element(Values.begin(), At, Values.end());
  return *At;
}

}  // namespace

std::string TLoadResponse::Header(std::string_view Name) const {
  for (const auto& [Key, Value] : Headers)
    if (beast::iequals(Key, Name)) return Value;
  return {};
}

TLoadReport RunLoad(const TLoadOptions& Options, const TLoadScript& Script) {
  if (Options.Clients < 1 || Options.Clients > MaxClients) throw std::invalid_argument("RunLoad: 1 to 256 clients");
  if (Options.Duration <= std::chrono::milliseconds::zero() || Options.Duration > std::chrono::hours(1))
    throw std::invalid_argument("RunLoad: a duration up to an hour");
  if (Options.MaxRoundTrips < 1) throw std::invalid_argument("RunLoad: at least one round trip per client");

  std::vector<TClientResult> Results(Options.Clients);
  const auto Start = TClock::now();
  const double CpuBefore = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
  {
    std::vector<std::jthread> Threads;
    for (std::size_t i = 0; i < Options.Clients; ++i)
      Threads.emplace_back(RunClient, i, std::cref(Options), std::cref(Script), Start + Options.Duration,
                           std::ref(Results[i]));
  }
  TLoadReport Report;
  Report.Seconds = std::chrono::duration<double>(TClock::now() - Start).count();
  Report.ServerCpuSeconds = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - CpuBefore;

  std::vector<double> All;
  for (auto& Result : Results) {
    if (Result.Error) std::rethrow_exception(Result.Error);
    Report.Failures += Result.Failed ? 1 : 0;
    Report.ServerCpuSeconds -= Result.CpuSeconds;
    All.insert(All.end(), Result.Milliseconds.begin(), Result.Milliseconds.end());
  }
  Report.RoundTrips = All.size();
  Report.RoundTripsPerSecond = Report.Seconds > 0 ? static_cast<double>(All.size()) / Report.Seconds : 0;
  Report.P50Milliseconds = Percentile(All, 0.50);
  Report.P99Milliseconds = Percentile(All, 0.99);
  return Report;
}

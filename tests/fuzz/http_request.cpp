// The transport's request reading over any bytes on one connection: Beast's parser with the
// server's limits, the framing check once the header is read, the method and target checks, and
// the request handed on, with its headers and cookies looked up as the engine does. A refused
// request ends the connection as the server ends it; pipelined requests follow one another.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include <boost/asio/buffer.hpp>

#include "web/http/request_rules.h"

namespace http = boost::beast::http;

namespace {

constexpr std::size_t MaxRequests = 8;

// Feeds the parser until Done says so; false when the input ended first or the parser refused it.
template <class TDone>
bool Feed(TRequestParser& Parser, std::string_view& Input, TDone&& Done) {
  while (!Done()) {
    boost::beast::error_code error;
    const std::size_t used = Parser.put(boost::asio::buffer(Input.data(), Input.size()), error);
    Input.remove_prefix(used);
    if (error == http::error::need_more) return false;  // a peer that stops here is closed on
    if (error) {
      const unsigned status = ReadErrorStatus(error);
      if (status != 400 && status != 413 && status != 431) std::abort();
      return false;
    }
    if (used == 0 && !Done()) return false;
  }
  return true;
}

void Check(THttpRequest& Request) {
  if (Request.Target.empty() || Request.Target.front() != '/' || Request.Target.find('\0') != std::string::npos)
    std::abort();
  const std::string rebuilt = Request.Query.empty() ? Request.Path : Request.Path + "?" + Request.Query;
  if (Request.Path.find('?') != std::string::npos || (rebuilt != Request.Target && Request.Target != Request.Path + "?"))
    std::abort();
  (void)Request.Header("Host");
  (void)Request.Cookie("kelsession");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  THttpServerOptions options;
  options.MaxBodyBytes = 64 * 1024;
  std::string_view input(reinterpret_cast<const char*>(Data), Size);
  for (std::size_t n = 0; n < MaxRequests && !input.empty(); ++n) {
    TRequestParser parser;
    LimitParser(parser, options);
    if (!Feed(parser, input, [&] { return parser.is_header_done(); })) return 0;
    if (IsAmbiguouslyFramed(parser)) return 0;  // 400, and the connection closes
    if (!Feed(parser, input, [&] { return parser.is_done(); })) return 0;
    TBeastRequest request = parser.release();
    const bool keepAlive = request.keep_alive();
    if (const unsigned status = RefusalStatus(request)) {
      if (status != 400 && status != 405) std::abort();
    } else {
      THttpRequest handed = ToRequest(request, "127.0.0.1");
      Check(handed);
    }
    if (!keepAlive) return 0;
  }
  return 0;
}

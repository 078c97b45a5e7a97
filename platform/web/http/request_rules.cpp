#include "web/http/request_rules.h"

#include <boost/asio/buffer.hpp>

namespace beast = boost::beast;
namespace http = beast::http;

namespace {

std::string Str(beast::string_view S) { return std::string(S.data(), S.size()); }

bool IsServedMethod(http::verb Method) {
  return Method == http::verb::get || Method == http::verb::head || Method == http::verb::post;
}

// Origin form only ("/path?query"). A NUL, raw or percent-encoded, would cut the text short in
// whatever C interface it reaches later.
bool IsServedTarget(std::string_view Target) {
  return !Target.empty() && Target.front() == '/' && Target.find('\0') == std::string_view::npos &&
         Target.find("%00") == std::string_view::npos;
}

std::size_t Count(const TBeastRequest& Request, http::field Field) {
  const auto [First, Last] = Request.equal_range(Field);
  return static_cast<std::size_t>(std::distance(First, Last));
}

// RFC 9112 6.1 and 6.3: the only transfer coding served is a plain "chunked", in one field and
// without Content-Length. Any other coding has no length the server can trust (and a coding
// before chunked would be ignored), and Content-Length beside it may be framed differently by a
// proxy in front; either would let a body pass as a second request.
bool IsBadlyFramed(const TBeastRequest& Request) {
  const std::size_t Codings = Count(Request, http::field::transfer_encoding);
  if (Codings == 0) return false;
  return Codings > 1 || !beast::iequals(Request[http::field::transfer_encoding], "chunked") ||
         Count(Request, http::field::content_length) != 0;
}

// RFC 9112 3.2: an HTTP/1.1 request has exactly one Host, any request at most one.
bool HasBadHost(const TBeastRequest& Request) {
  const std::size_t Hosts = Count(Request, http::field::host);
  return Hosts > 1 || (Hosts == 0 && Request.version() >= 11);
}

}  // namespace

TRequestReader::TRequestReader(const THttpServerOptions& Options) : FMaxNonBody(Options.MaxHeaderBytes) {
  FParser.header_limit(static_cast<std::uint32_t>(Options.MaxHeaderBytes));
  FParser.body_limit(Options.MaxBodyBytes);
}

std::size_t TRequestReader::Put(std::string_view Bytes) {
  std::size_t Taken = 0;
  while (FStatus == 0 && !FParser.is_done()) {
    const std::size_t BodyBefore = FParser.get().body().size();
    beast::error_code Error;
    std::size_t Used = 0;
    try {
      Used = FParser.put(boost::asio::buffer(Bytes.data() + Taken, Bytes.size() - Taken), Error);
    } catch (const std::exception&) {
      // Beast raises for some inputs (a trailer field over 64 KiB: std::length_error).
      Refuse(400);
      break;
    }
    if (!FHeaderChecked) CheckHeader(Bytes.substr(Taken, Used));
    Taken += Used;
    FNonBody += Used - (FParser.get().body().size() - BodyBefore);
    if (FStatus != 0 || Error == http::error::need_more) break;
    if (Error) Refuse(Error == http::error::header_limit ? 431 : Error == http::error::body_limit ? 413 : 400);
    else if (FNonBody > FMaxNonBody) Refuse(FParser.is_header_done() ? 400 : 431);
    else if (Used == 0) break;
  }
  // What waits unparsed (a line that has not ended) counts too: past the limit it never will.
  if (FStatus == 0 && !FParser.is_done() && FNonBody + (Bytes.size() - Taken) > FMaxNonBody)
    Refuse(FParser.is_header_done() ? 400 : 431);
  return Taken;
}

// Beast takes the header in pieces (the request line, then the fields once they are all there)
// and accepts folded lines, so folds are looked for in every piece taken until the header is done.
void TRequestReader::CheckHeader(std::string_view Taken) {
  for (const char C : Taken) {
    if ((C == ' ' || C == '\t') && FLastTaken == '\n') FFolded = true;
    FLastTaken = C;
  }
  if (!FParser.is_header_done()) return;
  FHeaderChecked = true;
  const TBeastRequest& Request = FParser.get();
  if (FFolded || IsBadlyFramed(Request) || HasBadHost(Request)) Refuse(400);
}

unsigned RefusalStatus(const TBeastRequest& Request) {
  if (!IsServedMethod(Request.method())) return 405;
  if (!IsServedTarget(Request.target())) return 400;
  return 0;
}

std::string_view PathOf(std::string_view Target) { return Target.substr(0, Target.find('?')); }

THttpRequest ToRequest(TBeastRequest& Request, const std::string& RemoteAddress) {
  THttpRequest Result;
  Result.Method = Str(Request.method_string());
  Result.Target = Str(Request.target());
  Result.Path = PathOf(Result.Target);
  if (Result.Path.size() < Result.Target.size()) Result.Query = Result.Target.substr(Result.Path.size() + 1);
  for (const auto& Field : Request) Result.Headers.emplace_back(Str(Field.name_string()), Str(Field.value()));
  Result.Body = std::move(Request.body());
  Result.RemoteAddress = RemoteAddress;
  return Result;
}

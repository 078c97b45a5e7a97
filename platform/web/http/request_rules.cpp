#include "web/http/request_rules.h"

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

}  // namespace

void LimitParser(TRequestParser& Parser, const THttpServerOptions& Options) {
  Parser.header_limit(static_cast<std::uint32_t>(Options.MaxHeaderBytes));
  Parser.body_limit(Options.MaxBodyBytes);
}

bool IsAmbiguouslyFramed(const TRequestParser& Parser) {
  const auto& Header = Parser.get();
  if (Header.find(http::field::transfer_encoding) == Header.end()) return false;
  return !Parser.chunked() || Header.find(http::field::content_length) != Header.end();
}

unsigned ReadErrorStatus(const beast::error_code& Error) {
  const bool HttpError = Error.category() == http::make_error_code(http::error::end_of_stream).category();
  if (!HttpError || Error == http::error::end_of_stream || Error == http::error::partial_message) return 0;
  if (Error == http::error::header_limit) return 431;
  if (Error == http::error::body_limit) return 413;
  return 400;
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

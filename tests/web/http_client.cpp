#include "http_client.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <regex>

namespace asio = boost::asio;
namespace http = boost::beast::http;

struct TTestClient::TImpl {
  asio::io_context Io;
  boost::beast::tcp_stream Stream{Io};
  boost::beast::flat_buffer Buffer;
  std::uint16_t Port;
  bool Connected = false;

  bool Fresh = false;  // connected and not used yet

  void Connect() {
    if (Connected) return;
    Stream.connect(asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), Port));
    Connected = true;
    Fresh = true;
  }
};

TTestClient::TTestClient(std::uint16_t Port) : FImpl(std::make_unique<TImpl>()) { FImpl->Port = Port; }
TTestClient::~TTestClient() = default;
TTestClient::TTestClient(TTestClient&&) noexcept = default;

TTestReply TTestClient::Send(const std::string& Method, const std::string& Target, const std::string& Body) {
  FImpl->Connect();
  http::request<http::string_body> req{http::string_to_verb(Method), Target, 11};
  req.set(http::field::host, "127.0.0.1");
  if (!Cookie.empty()) req.set(http::field::cookie, "kelsession=" + Cookie);
  if (Method == "POST") req.set(http::field::content_type, "application/x-www-form-urlencoded");
  for (const auto& [name, value] : Headers) req.set(name, value);
  req.body() = Body;
  req.prepare_payload();
  auto exchange = [&] {
    http::write(FImpl->Stream, req);
    http::response_parser<http::string_body> parser;
    parser.body_limit(64 * 1024 * 1024);
    http::read(FImpl->Stream, FImpl->Buffer, parser);
    return parser.release();
  };
  http::response<http::string_body> res;
  try {
    res = exchange();
  } catch (const boost::system::system_error&) {
    // The server closed a connection that idled past its timeout, as it may: a browser sends the
    // request again on a new one, and so does this client, once.
    if (FImpl->Fresh) throw;
    FImpl->Stream.close();
    FImpl->Connected = false;
    FImpl->Buffer.clear();
    FImpl->Connect();
    res = exchange();
  }
  FImpl->Fresh = false;
  TTestReply reply;
  reply.Status = static_cast<int>(res.result_int());
  reply.Body = res.body();
  for (const auto& field : res) {
    std::string name(field.name_string());
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    reply.Headers[name] = std::string(field.value());
    if (name == "set-cookie") {
      reply.SetCookies.emplace_back(field.value());
      std::smatch m;
      std::string value(field.value());
      if (std::regex_search(value, m, std::regex("^kelsession=([^;]*)"))) Cookie = m[1];
    }
  }
  if (!res.keep_alive()) {
    FImpl->Stream.close();
    FImpl->Connected = false;
  }
  std::smatch m;
  if (std::regex_search(reply.Body, m, std::regex("name=\"_csrf\" value=\"([^\"]*)\""))) Csrf = m[1];
  if (std::regex_search(reply.Body, m, std::regex("name=\"_page\" value=\"([^\"]*)\""))) PageId = m[1];
  return reply;
}

TTestClient TTestClient::SameSession() const {
  TTestClient other(FImpl->Port);
  other.Cookie = Cookie;
  other.Csrf = Csrf;
  other.PageId = PageId;
  return other;
}

TTestReply TTestClient::Get(const std::string& Target) { return Send("GET", Target, ""); }

TTestReply TTestClient::Post(const std::string& Target, const std::string& Body) { return Send("POST", Target, Body); }

std::string TTestClient::EventBody(const std::string& Control, const std::string& EventName, const std::string& Arg,
                                   const std::string& Extra) const {
  std::string body = "_csrf=" + UrlEncode(Csrf) + "&_page=" + PageId + "&_control=" + UrlEncode(Control) +
                     "&_event=" + EventName + "&_arg=" + UrlEncode(Arg);
  if (!Extra.empty()) body += "&" + Extra;
  return body;
}

TTestReply TTestClient::Event(const std::string& Control, const std::string& EventName, const std::string& Arg,
                              const std::string& Extra) {
  return Post("/", EventBody(Control, EventName, Arg, Extra));
}

TTestReply TTestClient::Partial(const std::string& Control, const std::string& EventName, const std::string& Arg,
                                const std::string& Extra) {
  return Post("/partial", EventBody(Control, EventName, Arg, Extra));
}

std::string UrlEncode(const std::string& Text) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (const char ch : Text) {
    const auto c = static_cast<unsigned char>(ch);
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.') out += static_cast<char>(c);
    else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

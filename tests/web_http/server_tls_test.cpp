// THttpServer over TLS, with a self-signed certificate made for the test: requests are served on
// keep-alive connections, answers carry Strict-Transport-Security and cookies Secure; plain HTTP
// on the port gets no answer, and a certificate that cannot be used stops Start.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/time.h>

#include <cstdlib>
#include <filesystem>

#include <boost/asio/ssl.hpp>
#include <boost/beast/ssl.hpp>

#include "test_client.h"
#include "web/http/http_server.h"

namespace {

namespace net = boost::asio;
namespace http = boost::beast::http;

// A throw-away key and self-signed certificate for localhost, made with the openssl command.
class TSelfSigned {
 public:
  TSelfSigned() {
    std::filesystem::create_directories(FDir);
    const std::string Command = "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 1 "
                                "-subj /CN=localhost -keyout " + Key() + " -out " + Certificate() + " 2>/dev/null";
    Made = std::system(Command.c_str()) == 0;
  }
  ~TSelfSigned() { std::filesystem::remove_all(FDir); }
  std::string Certificate() const { return (FDir / "cert.pem").string(); }
  std::string Key() const { return (FDir / "key.pem").string(); }
  bool Made = false;

 private:
  std::filesystem::path FDir = std::filesystem::temp_directory_path() /
                               ("kel-tls-" + std::to_string(::getpid()) + "-" + std::to_string(std::rand()));
};

// A TLS client with blocking calls under a receive timeout, so a faulty server fails the test.
class TTlsClient {
 public:
  explicit TTlsClient(std::uint16_t Port) {
    FStream.next_layer().connect({net::ip::address_v4::loopback(), Port});
    const timeval Timeout{5, 0};
    setsockopt(FStream.next_layer().native_handle(), SOL_SOCKET, SO_RCVTIMEO, &Timeout, sizeof Timeout);
    FStream.handshake(net::ssl::stream_base::client);
  }
  TTestResponse Get(const std::string& Target) {
    http::request<http::empty_body> Request{http::verb::get, Target, 11};
    Request.set(http::field::host, "localhost");
    http::write(FStream, Request);
    TTestResponse Response;
    http::read(FStream, FBuffer, Response);
    return Response;
  }

 private:
  net::io_context FIoc;
  net::ssl::context FContext{net::ssl::context::tls_client};  // verify_none: the certificate is the test's own
  net::ssl::stream<net::ip::tcp::socket> FStream{FIoc, FContext};
  boost::beast::flat_buffer FBuffer;
};

THttpHandler WithCookies() {
  return [](THttpRequest Request, THttpResponder Responder) {
    Responder.Send(THttpResponse{200, "text/plain", Request.Path,
                                 {{"Set-Cookie", "sid=1; HttpOnly"}, {"Set-Cookie", "pref=2; Secure"}}});
  };
}

TEST(THttpServerTls, ServesOverTlsWithStrictTransportSecurityAndSecureCookies) {
  const TSelfSigned Pair;
  ASSERT_TRUE(Pair.Made) << "openssl could not make a certificate";
  THttpServerOptions Options;
  Options.TlsCertificateFile = Pair.Certificate();
  Options.TlsKeyFile = Pair.Key();
  Options.AccessLog = [](const std::string&) {};
  THttpServer Server(Options, WithCookies());
  Server.Start();

  TTlsClient Client(Server.Port());
  for (const char* Path : {"/one", "/two"}) {  // one connection, kept alive
    SCOPED_TRACE(Path);
    const TTestResponse Answer = Client.Get(Path);
    EXPECT_EQ(Answer.result_int(), 200u);
    EXPECT_EQ(Answer.body(), Path);
    EXPECT_EQ(Answer[http::field::strict_transport_security], "max-age=31536000");
    std::vector<std::string> Cookies;
    for (auto [At, End] = Answer.equal_range(http::field::set_cookie); At != End; ++At)
      Cookies.emplace_back(At->value());
    EXPECT_EQ(Cookies, (std::vector<std::string>{"sid=1; HttpOnly; Secure", "pref=2; Secure"}));
  }

  TTestClient Plain(Server.Port());
  const auto Refused = Plain.Exchange(GetRequest("/one"));
  EXPECT_TRUE(Refused.Error) << "plain HTTP was answered on the TLS port";
  Server.Stop();
}

TEST(THttpServerTls, ACertificateThatCannotBeUsedStopsStartNamingTheFile) {
  const TSelfSigned Pair;
  ASSERT_TRUE(Pair.Made);
  THttpServerOptions Options;
  Options.TlsCertificateFile = Pair.Certificate();
  Options.TlsKeyFile = Pair.Certificate() + ".missing";
  THttpServer Server(Options, WithCookies());
  try {
    Server.Start();
    FAIL() << "Start accepted a missing key";
  } catch (const std::runtime_error& Error) {
    EXPECT_NE(std::string(Error.what()).find(".missing"), std::string::npos) << Error.what();
  }
}

}  // namespace

// Compressed answers on the wire: gzip only for a client that accepts it, only for text of some
// size, always with Vary: Accept-Encoding where the encoding depends on the request, and a body
// that inflates to what the handler answered.
#include <zlib.h>

#include "server_fixture.h"
#include "test_client.h"
#include "web/http/gzip.h"

namespace {

std::string Inflate(const std::string& Data) {
  z_stream z{};
  EXPECT_EQ(inflateInit2(&z, 15 + 16), Z_OK);
  std::string out(1 << 20, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(Data.data()));
  z.avail_in = static_cast<uInt>(Data.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(inflate(&z, Z_FINISH), Z_STREAM_END);
  out.resize(z.total_out);
  inflateEnd(&z);
  return out;
}

std::string Page() {
  std::string html = "<!DOCTYPE html>";
  for (int i = 0; i < 500; ++i) html += "<li><span class=\"kel-item\" data-index=\"" + std::to_string(i) + "\">user</span></li>";
  return html;
}

TEST(AcceptsGzip, ReadsTheCodingsAndTheirQualities) {
  for (auto [header, accepts] : {std::pair{"gzip, deflate, br", true}, {"br;q=1.0, GZIP;q=0.5", true}, {"*", true},
                                 {"gzip;q=0", false}, {"gzip; q=0.000", false}, {"deflate, br", false}, {"", false},
                                 {"xgzip", false}, {"identity, gzip;q=0.001", true}})
    EXPECT_EQ(AcceptsGzip(header), accepts) << header;
}

TEST_F(TServerTest, TextIsSentGzipEncodedOnlyToAClientThatAcceptsIt) {
  const std::string page = Page();
  StartServer([&](const THttpRequest& r) -> THttpResponse {
    if (r.Path == "/image") return {200, "image/gif", page, {}};
    if (r.Path == "/small") return {200, "text/html; charset=utf-8", "<p>hi</p>", {}};
    return {200, "text/html; charset=utf-8", page, {}};
  });
  TTestClient client(Port());
  auto gzipped = client.Exchange(GetRequest("/", "Accept-Encoding: gzip, deflate\r\n"));
  ASSERT_FALSE(gzipped.Error);
  EXPECT_EQ(gzipped.Response["Content-Encoding"], "gzip");
  EXPECT_EQ(gzipped.Response["Vary"], "Accept-Encoding");
  EXPECT_LT(gzipped.Response.body().size(), page.size() / 5);
  EXPECT_EQ(Inflate(gzipped.Response.body()), page);

  auto plain = client.Exchange(GetRequest("/", "Accept-Encoding: gzip;q=0\r\n"));
  EXPECT_EQ(plain.Response.count("Content-Encoding"), 0u);
  EXPECT_EQ(plain.Response["Vary"], "Accept-Encoding") << "a cache must not serve this to a gzip client as is";
  EXPECT_EQ(plain.Response.body(), page);

  for (const char* target : {"/image", "/small"}) {
    auto left = client.Exchange(GetRequest(target, "Accept-Encoding: gzip\r\n"));
    EXPECT_EQ(left.Response.count("Content-Encoding"), 0u) << target;
    EXPECT_EQ(left.Response.count("Vary"), 0u) << target;
  }
}

}  // namespace

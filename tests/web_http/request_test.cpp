// THttpRequest's header and cookie lookups, which the framework uses to find the session.
#include <gtest/gtest.h>

#include "web/http/http_server.h"

namespace {

TEST(THttpRequest, HeaderIgnoresCaseAndAnswersTheFirst) {
  THttpRequest Request;
  Request.Headers = {{"Content-Type", "text/plain"}, {"X-Twice", "first"}, {"x-twice", "second"}};
  EXPECT_EQ(Request.Header("content-type"), "text/plain");
  EXPECT_EQ(Request.Header("X-TWICE"), "first");
  EXPECT_EQ(Request.Header("Missing"), "");
}

TEST(THttpRequest, CookieFindsExactlyTheNamedCookie) {
  const struct {
    THttpHeaders Headers;
    std::string Expected;
  } Cases[] = {
      {{{"Cookie", "sid=abc"}}, "abc"},
      {{{"Cookie", "a=1; sid=abc; b=2"}}, "abc"},
      {{{"Cookie", "xsid=suffix; sidx=prefix; sid=right"}}, "right"},
      {{{"Cookie", "SID=upper"}}, ""},
      {{{"Cookie", "sid=\"quoted\""}}, "quoted"},
      {{{"Cookie", "sid=a=b"}}, "a=b"},
      {{{"Cookie", "sid=first; sid=second"}}, "first"},
      {{{"Cookie", "sid; other=1"}}, ""},
      {{{"Cookie", "a=1"}, {"cookie", "sid=in-second-header"}}, "in-second-header"},
      {{{"X-Cookie", "sid=not-a-cookie"}}, ""},
      {{}, ""},
  };
  for (const auto& Case : Cases) {
    THttpRequest Request;
    Request.Headers = Case.Headers;
    EXPECT_EQ(Request.Cookie("sid"), Case.Expected) << (Case.Headers.empty() ? "" : Case.Headers.back().second);
  }
}

}  // namespace

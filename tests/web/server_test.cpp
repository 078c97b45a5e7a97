// The web server end to end over loopback: sessions, CSRF, the server-side checks of what a page
// allows, limits, error reporting and page stacking.
#include <gtest/gtest.h>

#include <regex>
#include <thread>
#include <utility>

#include "web/engine/form.h"
#include "http_client.h"
#include "web/engine/server.h"
#include "test_pages.h"

namespace {

class ServerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { TIWAppForm::SetAsMainForm(TTestPage::StaticClassInfo()); }

  void SetUp() override {
    TIWServerOptions options;
    options.MaxSessions = 4;
    options.AccessLog = [this](const std::string& line) {
      std::lock_guard lock(FLogLock);
      FLog += line + "\n";
    };
    FServer = std::make_unique<TIWServer>(options);
    FServer->Start();
  }

  TTestClient Client() { return TTestClient(FServer->Port()); }

  // The click count the page shows.
  static int Clicks(TTestClient& c) {
    TTestReply r = c.Get("/");
    std::smatch m;
    if (!std::regex_search(r.Body, m, std::regex("Clicks: (\\d+)"))) return -1;
    return std::stoi(m[1]);
  }

  // Whether the page renders the control with the disabled attribute.
  static bool IsDisabled(const std::string& page, const std::string& id) {
    const auto at = page.find("id=\"" + id + "\"");
    if (at == std::string::npos) return false;
    return page.substr(at, page.find('>', at) - at).find(" disabled") != std::string::npos;
  }

  std::mutex FLogLock;
  std::string FLog;
  std::unique_ptr<TIWServer> FServer;  // last: it stops, and writes its last log lines, before the log goes
};

TEST_F(ServerTest, SessionCookieIsHttpOnlyStrictAndPagesCarrySecurityHeaders) {
  TTestClient c = Client();
  TTestReply r = c.Get("/");
  ASSERT_EQ(r.Status, 200);
  ASSERT_EQ(r.SetCookies.size(), 1u);
  EXPECT_NE(r.SetCookies[0].find("HttpOnly"), std::string::npos);
  EXPECT_NE(r.SetCookies[0].find("SameSite=Strict"), std::string::npos);
  EXPECT_EQ(c.Cookie.size(), 32u);
  EXPECT_EQ(r.Headers["cache-control"], "no-store");
  EXPECT_EQ(r.Headers["x-frame-options"], "DENY");
  EXPECT_EQ(r.Headers["x-content-type-options"], "nosniff");
  EXPECT_TRUE(c.Get("/").SetCookies.empty()) << "a known session keeps its cookie";
}

TEST_F(ServerTest, PostWithoutOrWithWrongCsrfTokenRunsNothing) {
  TTestClient c = Client();
  c.Get("/");
  std::string good = c.Csrf;
  for (const std::string& token : {std::string(), std::string("0123456789abcdef0123456789abcdef"), good.substr(1)}) {
    c.Csrf = token;
    EXPECT_EQ(c.Event("btCount").Status, 403) << "token '" << token << "'";
  }
  c.Csrf = good;
  EXPECT_EQ(Clicks(c), 0);
  EXPECT_EQ(c.Event("btCount").Status, 303);
  EXPECT_EQ(Clicks(c), 1);
}

TEST_F(ServerTest, ForgedEventsOnWhatThePageDoesNotOfferRunNothing) {
  TTestClient c = Client();
  c.Get("/");
  struct Case {
    const char* Control;
    const char* Event;
    const char* Arg;
  };
  for (const Case& k : {Case{"btDisabled", "click", ""}, Case{"btHidden", "click", ""}, Case{"btMissing", "click", ""},
                        Case{"btCount", "keyup", ""}, Case{"btCount", "click", "1"}, Case{"tvItems", "click", "3"},
                        Case{"tvItems", "click", "-1"}, Case{"tvItems", "click", "1x"}}) {
    EXPECT_EQ(c.Event(k.Control, k.Event, k.Arg).Status, 303) << k.Control;
  }
  TTestReply page = c.Get("/");
  EXPECT_NE(page.Body.find("Clicks: 0"), std::string::npos);
  EXPECT_EQ(page.Body.find("background-color:blue"), std::string::npos) << "no tree item was selected";
}

// The render rule enables btItem0 only while item 0 is selected. A client that selects item 0,
// loads the page, then posts a click on item 2 and at once a click on btItem0 must find the
// button disabled: the rule ran after the first POST, not only at the next GET.
TEST_F(ServerTest, TwoPostsWithoutAGetBetweenThemMeetTheStateTheRenderRuleGives) {
  TTestClient c = Client();
  c.Get("/");
  c.Event("tvItems", "click", "0");
  ASSERT_FALSE(IsDisabled(c.Get("/").Body, "btItem0"));
  const int before = TTestPage::TotalClicks;
  EXPECT_EQ(c.Event("tvItems", "click", "2").Status, 303);
  EXPECT_EQ(c.Event("btItem0").Status, 303);
  EXPECT_EQ(TTestPage::TotalClicks, before) << "the button the rule disables ran its handler";
  EXPECT_TRUE(IsDisabled(c.Get("/").Body, "btItem0"));
  const std::string body = "_csrf=" + c.Csrf + "&_page=" + c.PageId + "&_control=btItem0&_event=click&_arg=";
  c.Event("tvItems", "click", "0");
  c.Post("/async", "_csrf=" + c.Csrf + "&_page=" + c.PageId + "&_control=tvItems&_event=click&_arg=1");
  EXPECT_EQ(c.Post("/async", body).Status, 200);
  EXPECT_EQ(TTestPage::TotalClicks, before) << "after an async event as well";
  c.Event("tvItems", "click", "0");
  EXPECT_EQ(c.Event("btItem0").Status, 303);
  EXPECT_EQ(TTestPage::TotalClicks, before + 1) << "the rule enables it again";
}

TEST_F(ServerTest, APostOfAnUnknownOrExpiredSessionRunsNothing) {
  FServer.reset();
  TIWServerOptions options;
  options.SessionTimeout = std::chrono::seconds(1);
  options.GuestSessionTimeout = std::chrono::seconds(1);  // the session never signs in
  options.AccessLog = [](const std::string&) {};
  FServer = std::make_unique<TIWServer>(options);
  FServer->Start();
  const int before = TTestPage::TotalClicks;
  TTestClient expired = Client();
  expired.Get("/");
  TTestClient unknown = expired.SameSession();
  unknown.Cookie = "0123456789abcdef0123456789abcdef";
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  for (TTestClient* c : {&unknown, &expired}) {
    const TTestReply r = c->Event("btCount");
    EXPECT_EQ(r.Status, 303);
    EXPECT_EQ(r.Headers.count("location") ? r.Headers.at("location") : "", "/");
    EXPECT_TRUE(r.SetCookies.empty()) << "a POST starts no session";
  }
  EXPECT_EQ(TTestPage::TotalClicks, before);
  EXPECT_EQ(FServer->SessionCount(), 0u);
}

// The server ends a signed-in session idle past its timeout by itself, with no request of it to
// come along, and tells its guard once, with its client's address; a session in use goes on.
TEST_F(ServerTest, AnIdleSignedInSessionEndsOnItsOwnAndItsGuardIsToldOnce) {
  FServer.reset();
  TIWServerOptions options;
  options.SessionTimeout = std::chrono::seconds(2);
  options.AccessLog = [](const std::string&) {};
  FServer = std::make_unique<TIWServer>(options);
  FServer->Start();
  const std::size_t before = TNotingGuard::Ends().size();
  const auto endsSince = [&] {
    const auto all = TNotingGuard::Ends();
    return std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
  };
  TTestClient idle = Client(), busy = Client();
  for (TTestClient* c : {&idle, &busy}) {
    c->Get("/");
    ASSERT_EQ(c->Event("btRenew").Status, 303);
    c->Get("/");
  }
  ASSERT_EQ(busy.Event("btCount").Status, 303);
  const std::string busyId = busy.Cookie;
  // The busy session is used four times a second, well within its timeout, until the idle one has
  // been told and a timeout more has passed.
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  for (bool told = false; std::chrono::steady_clock::now() < until;) {
    ASSERT_EQ(Clicks(busy), 1) << "the session in use lost its state";
    ASSERT_EQ(busy.Cookie, busyId) << "the session in use was replaced";
    if (!told && !endsSince().empty()) {
      told = true;
      until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
  }
  EXPECT_EQ(endsSince(), std::vector<std::string>{"expired 127.0.0.1"});
  EXPECT_EQ(FServer->SessionCount(), 1u) << "the idle session is gone without a request of its own";
  EXPECT_EQ(Clicks(idle), 0) << "the idle session's cookie starts a new session";
  EXPECT_EQ(endsSince().size(), 1u) << "told once only";
}

TEST_F(ServerTest, AValueLongerThanItsEditAllowsRefusesTheEvent) {
  TTestClient c = Client();
  c.Get("/");
  const int before = TTestPage::TotalClicks;
  EXPECT_EQ(c.Event("btCount", "click", "", "v.edName=" + std::string(21, 'x')).Status, 303);
  EXPECT_EQ(TTestPage::TotalClicks, before);
  TTestReply page = c.Get("/");
  EXPECT_NE(page.Body.find("A value is longer than its field allows"), std::string::npos);
  EXPECT_EQ(page.Body.find(std::string(21, 'x')), std::string::npos);
  EXPECT_EQ(c.Event("btCount", "click", "", "v.edName=" + std::string(20, 'x')).Status, 303);
  EXPECT_EQ(TTestPage::TotalClicks, before + 1);
  EXPECT_NE(c.Get("/").Body.find("value=\"" + std::string(20, 'x') + "\""), std::string::npos);
}

TEST_F(ServerTest, TreeItemClickHighlightsThroughARoundTrip) {
  TTestClient c = Client();
  c.Get("/");
  c.Event("tvItems", "click", "2");
  TTestReply page = c.Get("/");
  EXPECT_NE(page.Body.find("data-index=\"2\" id=\"tvItems2\" aria-level=\"1\" aria-setsize=\"3\" aria-posinset=\"3\" "
                           "aria-selected=\"true\" tabindex=\"0\"><span style=\"background-color:blue\">Item 2</span>"),
            std::string::npos);
}

TEST_F(ServerTest, AStalePagesEventRunsNothing) {
  TTestClient c = Client();
  c.Get("/");
  std::string page = c.PageId;
  c.Event("btNext");
  c.Get("/");
  c.PageId = page;  // an event from the page that is no longer active
  c.Event("btBack");
  EXPECT_NE(c.Get("/").Body.find("id=\"btBack\""), std::string::npos);
}

TEST_F(ServerTest, ReleasingAPageShowsTheOneBefore) {
  TTestClient c = Client();
  c.Get("/");
  c.Event("btCount");
  c.Event("btNext");
  TTestReply next = c.Get("/");
  EXPECT_NE(next.Body.find("<title>Next page</title>"), std::string::npos);
  c.Event("btBack");
  TTestReply back = c.Get("/");
  EXPECT_NE(back.Body.find("<title>Test page</title>"), std::string::npos);
  EXPECT_NE(back.Body.find("Clicks: 1"), std::string::npos) << "the same page object, not a new one";
}

TEST_F(ServerTest, HandlerErrorIsShownEscapedAndTheSessionGoesOn) {
  TTestClient c = Client();
  c.Get("/");
  c.Event("btFail");
  TTestReply page = c.Get("/");
  EXPECT_NE(page.Body.find("Bad &lt;b&gt;input&lt;/b&gt; &amp; more"), std::string::npos);
  EXPECT_EQ(page.Body.find("<b>input</b>"), std::string::npos);
  EXPECT_EQ(c.Event("btCount").Status, 303);
  TTestReply after = c.Get("/");
  EXPECT_NE(after.Body.find("Clicks: 1"), std::string::npos);
  EXPECT_EQ(after.Body.find("Bad &lt;b&gt;"), std::string::npos) << "the message is shown once";
}

TEST_F(ServerTest, TwoSessionsDoNotSeeEachOthersPages) {
  TTestClient a = Client(), b = Client();
  a.Get("/");
  b.Get("/");
  EXPECT_NE(a.Cookie, b.Cookie);
  a.Event("btCount");
  a.Event("btCount");
  EXPECT_EQ(Clicks(a), 2);
  EXPECT_EQ(Clicks(b), 0);
  b.Csrf = a.Csrf;  // a's token is no good in b's session
  EXPECT_EQ(b.Event("btCount").Status, 403);
}

TEST_F(ServerTest, SignInGivesANewSessionIdAndTheOldOneStopsWorking) {
  TTestClient c = Client();
  c.Get("/");
  c.Event("btCount");
  std::string old = c.Cookie, oldToken = c.Csrf;
  TTestReply r = c.Event("btRenew");
  ASSERT_EQ(r.SetCookies.size(), 1u);
  EXPECT_NE(c.Cookie, old);
  EXPECT_EQ(Clicks(c), 1) << "same session under the new id";
  EXPECT_NE(c.Csrf, oldToken) << "a new CSRF token with the new id";
  const std::string token = c.Csrf;
  c.Csrf = oldToken;
  EXPECT_EQ(c.Event("btCount").Status, 403);
  c.Csrf = token;
  TTestClient stale = Client();
  stale.Cookie = old;
  EXPECT_EQ(Clicks(stale), 0) << "the old id starts a new session";
}

TEST_F(ServerTest, SignInRetiresTheOldCsrfToken) {
  TTestClient c = Client();
  c.Get("/");
  const std::string oldToken = c.Csrf;
  c.Event("btRenew");
  c.Get("/");
  EXPECT_NE(c.Csrf, oldToken);
  const std::string newToken = std::exchange(c.Csrf, oldToken);
  EXPECT_EQ(c.Event("btCount").Status, 403);
  c.Csrf = newToken;
  EXPECT_EQ(c.Event("btCount").Status, 303);
  EXPECT_EQ(Clicks(c), 1);
}

TEST_F(ServerTest, FieldsThatAreNotUtf8Get400AndNothingRuns) {
  TTestClient c = Client();
  c.Get("/");
  for (const char* extra : {"v.edName=%FF", "v.edName=caf%E9", "v.edName=%ED%A0%80", "v.edName=%C0%AF",
                            "v.ed%FFName=x", "_arg=%F4%90%80%80"}) {
    EXPECT_EQ(c.Event("btCount", "click", "", extra).Status, 400) << extra;
    EXPECT_EQ(c.Post("/async", "_csrf=" + c.Csrf + "&_page=" + c.PageId + "&_control=btCount&_event=click&" + extra).Status, 400)
        << extra;
  }
  EXPECT_EQ(c.Event("btCount", "click", "", "v.edName=" + UrlEncode("na\xc3\xafve \xe2\x82\xac \xf0\x9f\x94\x91")).Status, 303);
  TTestReply page = c.Get("/");
  EXPECT_NE(page.Body.find("Clicks: 1"), std::string::npos) << "only the well-formed event ran";
  EXPECT_NE(page.Body.find("na\xc3\xafve \xe2\x82\xac \xf0\x9f\x94\x91"), std::string::npos);
}

TEST_F(ServerTest, EventControlNamesMatchExactly) {
  TTestClient c = Client();
  c.Get("/");
  for (const char* name : {"BTCOUNT", "btcount", "btCount "}) EXPECT_EQ(c.Event(name).Status, 303) << name;
  EXPECT_EQ(Clicks(c), 0);
  c.Event("btCount", "click", "", "v.EDNAME=forged");
  EXPECT_EQ(c.Get("/").Body.find("forged"), std::string::npos) << "a value reached a control of another spelling";
}

TEST_F(ServerTest, PostsFromAnotherOriginAreRefused) {
  TTestClient c = Client();
  c.Get("/");
  for (const char* origin : {"http://evil.example", "null", "http://127.0.0.1.evil.example", "http://127.0.0.1:1"}) {
    c.Headers = {{"Origin", origin}};
    EXPECT_EQ(c.Event("btCount").Status, 403) << origin;
  }
  EXPECT_EQ(Clicks(c), 0);
  c.Headers = {{"Origin", "http://127.0.0.1"}};
  EXPECT_EQ(c.Event("btCount").Status, 303);
  c.Headers.clear();
  EXPECT_EQ(c.Event("btCount").Status, 303) << "a POST without Origin is left to the token";
  EXPECT_EQ(Clicks(c), 2);
}

TEST_F(ServerTest, AsyncReplyWithAnErrorTextThatIsNotUtf8IsStillJson) {
  const std::string saved = std::exchange(TTestPage::FailMessage, "caf\xe9 \xff");
  TTestClient c = Client();
  c.Get("/");
  TTestReply r = c.Post("/async", "_csrf=" + c.Csrf + "&_page=" + c.PageId + "&_control=btFail&_event=click");
  TTestPage::FailMessage = saved;
  EXPECT_EQ(r.Status, 200);
  EXPECT_NE(r.Body.find("caf\xef\xbf\xbd \xef\xbf\xbd"), std::string::npos) << r.Body;
}

TEST_F(ServerTest, AFaultOnlyTheLastResortCatchesIsAnswered500AndLogged) {
  TTestClient c = Client();
  TTestPage::RenderThrowsAnything = true;
  const TTestReply r = c.Get("/");
  TTestPage::RenderThrowsAnything = false;
  EXPECT_EQ(r.Status, 500);
  FServer->Stop();
  std::lock_guard lock(FLogLock);
  EXPECT_NE(FLog.find("internal error in a request: unknown exception"), std::string::npos) << FLog;
}

TEST_F(ServerTest, AsyncKeyUpAnswersTheChangedControls) {
  TTestClient c = Client();
  TTestReply page = c.Get("/");
  EXPECT_NE(page.Body.find("id=\"btNeedsName\""), std::string::npos);
  std::string body = "_csrf=" + c.Csrf + "&_page=" + c.PageId + "&_control=edName&_event=keyup&_arg=&v.edName=abc";
  TTestReply r = c.Post("/async", body);
  ASSERT_EQ(r.Status, 200);
  EXPECT_EQ(r.Headers["content-type"], "application/json");
  EXPECT_NE(r.Body.find("\"id\":\"btNeedsName\""), std::string::npos);
  EXPECT_EQ(r.Body.find("disabled"), std::string::npos);
  EXPECT_EQ(r.Body.find("\"id\":\"edName\""), std::string::npos) << "the typing control is left alone";
  EXPECT_EQ(c.Post("/async", "_csrf=bad&_control=edName&_event=keyup").Status, 403);
}

TEST_F(ServerTest, LimitsAndUnknownPaths) {
  TTestClient c = Client();
  c.Get("/");
  EXPECT_EQ(c.Post("/", std::string(1024 * 1024 + 1, 'x')).Status, 413);
  TTestClient d = Client();
  for (const char* unknown : {"/nowhere", "/files/none.gif"}) {
    TTestReply r = d.Get(unknown);
    EXPECT_EQ(r.Status, 404) << unknown;
    EXPECT_EQ(r.Headers["content-type"], "text/html; charset=utf-8") << unknown;
    EXPECT_NE(r.Body.find("href=\"/files/kel.css\""), std::string::npos) << "in the pages' look";
    EXPECT_NE(r.Body.find("<a href=\"/\">"), std::string::npos) << "with a way back";
  }
  EXPECT_EQ(d.Get("/async").Status, 405);
}

TEST_F(ServerTest, SignInPastTheSessionCapAnswers503AndEndsThatSession) {
  std::vector<TTestClient> clients;
  for (int i = 0; i < 4; ++i) {
    clients.push_back(Client());
    clients.back().Get("/");
    EXPECT_EQ(clients.back().Event("btRenew").Status, 303);
  }
  TTestClient extra = Client();
  EXPECT_EQ(extra.Get("/").Status, 200) << "a visitor who has not signed in is still served";
  const std::string guestId = extra.Cookie;
  EXPECT_EQ(extra.Event("btRenew").Status, 503);
  EXPECT_NE(extra.Cookie, guestId) << "the refused session's cookie is cleared";
  EXPECT_EQ(clients[0].Get("/").Status, 200) << "existing sessions go on";
}

// Anonymous requests that each start a session, as a flood of cookie-less GETs does.
class SessionFloodTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { TIWAppForm::SetAsMainForm(TTestPage::StaticClassInfo()); }
  void SetUp() override {
    TIWServerOptions options;
    options.AccessLog = [](const std::string&) {};
    Server = std::make_unique<TIWServer>(options);
    Server->Start();
  }
  std::unique_ptr<TIWServer> Server;
};

TEST_F(SessionFloodTest, TwentyThousandAnonymousGetsLeaveASignedInSessionAndANewVisitorServed) {
  TTestClient admin(Server->Port());
  admin.Get("/");
  admin.Event("btRenew");
  admin.Get("/");
  ASSERT_EQ(admin.Event("btCount").Status, 303);
  TTestClient flood(Server->Port());
  for (int i = 0; i < 20000; ++i) {
    flood.Cookie.clear();
    ASSERT_EQ(flood.Get("/").Status, 200) << "anonymous request " << i;
  }
  EXPECT_LE(Server->GuestSessionCount(), TIWServerOptions{}.MaxGuestSessions);
  TTestReply page = admin.Get("/");
  EXPECT_EQ(page.Status, 200);
  EXPECT_NE(page.Body.find("Clicks: 1"), std::string::npos) << "the signed-in session was lost";
  EXPECT_EQ(admin.Event("btCount").Status, 303);
  TTestClient visitor(Server->Port());
  EXPECT_EQ(visitor.Get("/").Status, 200);
  EXPECT_FALSE(visitor.Cookie.empty());
}

// A guest whose sign-in is being checked is not evicted by the guests that arrive meanwhile: its
// sign-in is answered as any other, with its new session.
TEST_F(SessionFloodTest, AGuestWhoseSignInIsUnderWayIsNotEvicted) {
  TIWServerOptions options;
  options.AccessLog = [](const std::string&) {};
  options.MaxGuestSessions = 8;
  TIWServer server(options);
  server.Start();
  TTestClient visitor(server.Port());
  visitor.Get("/");
  const std::string guestId = visitor.Cookie;
  TTestPage::SignInMayEnd = false;
  TTestReply answer;
  std::jthread signIn([&] { answer = visitor.Event("btSignInLater"); });
  TTestPage::SignInsWaiting.wait(0);
  TTestClient flood(server.Port());
  for (int i = 0; i < 100; ++i) {
    flood.Cookie.clear();
    ASSERT_EQ(flood.Get("/").Status, 200);
  }
  TTestPage::SignInMayEnd = true;
  TTestPage::SignInMayEnd.notify_all();
  signIn.join();
  EXPECT_EQ(answer.Status, 303);
  EXPECT_NE(visitor.Cookie, guestId) << "the sign-in gave no new session";
  EXPECT_EQ(visitor.Get("/").Status, 200);
  EXPECT_EQ(server.SessionCount() - server.GuestSessionCount(), 1u);
}

TEST_F(ServerTest, InternalFilesAreServedWithTheirContentType) {
  TTestClient c = Client();
  TTestReply js = c.Get("/files/kel.js");
  EXPECT_EQ(js.Status, 200);
  EXPECT_EQ(js.Headers["content-type"], "text/javascript; charset=utf-8");
  EXPECT_NE(js.Body.find("kel-form"), std::string::npos);
  EXPECT_EQ(c.Get("/files/kel.css").Headers["content-type"], "text/css; charset=utf-8");
  TTestReply font = c.Get("/files/fonts/tahoma.ttf");
  EXPECT_EQ(font.Status, 200);
  EXPECT_EQ(font.Headers["content-type"], "font/ttf");
  EXPECT_EQ(font.Body.substr(0, 4), std::string("\0\1\0\0", 4)) << "a TrueType font";
  EXPECT_NE(c.Get("/files/kel.css").Body.find("url(/files/fonts/tahoma.ttf)"), std::string::npos);
}

// A file is sent with a tag of its bytes; a request naming that tag (among others, or weakly) is
// answered 304 without the bytes, any other tag gets the file again.
TEST_F(ServerTest, InternalFilesAreRevalidatedByTheirTag) {
  TTestClient c = Client();
  TTestReply js = c.Get("/files/kel.js");
  const std::string tag = js.Headers["etag"];
  ASSERT_FALSE(tag.empty());
  EXPECT_EQ(js.Headers["cache-control"], "no-cache") << "the runtime is revalidated, never used stale";
  EXPECT_NE(c.Get("/files/kel.css").Headers["etag"], tag);
  const struct {
    std::string IfNoneMatch;
    int Status;
  } cases[] = {{tag, 304}, {"\"other\", " + tag, 304}, {"W/" + tag, 304}, {"*", 304}, {"\"other\"", 200}, {"", 200}};
  for (const auto& [ifNoneMatch, status] : cases) {
    c.Headers = {{"If-None-Match", ifNoneMatch}};
    TTestReply r = c.Get("/files/kel.js");
    EXPECT_EQ(r.Status, status) << ifNoneMatch;
    EXPECT_EQ(r.Body.empty(), status == 304) << ifNoneMatch;
    EXPECT_EQ(r.Headers["etag"], tag) << ifNoneMatch;
  }
}

TEST_F(ServerTest, AccessLogNamesRequestsButNeverTheCookieOrToken) {
  TTestClient c = Client();
  c.Get("/?secret=1");
  c.Event("btCount");
  FServer->Stop();  // the log is written on a thread of its own; Stop writes what it holds
  std::lock_guard lock(FLogLock);
  EXPECT_NE(FLog.find("GET / 200 "), std::string::npos);
  EXPECT_NE(FLog.find("POST / 303 "), std::string::npos);
  EXPECT_EQ(FLog.find(c.Cookie), std::string::npos);
  EXPECT_EQ(FLog.find(c.Csrf), std::string::npos);
  EXPECT_EQ(FLog.find("secret"), std::string::npos);
}

}  // namespace

namespace {
TEST_F(ServerTest, PagesNameTheirLanguageKeepTheirScaleAndServeTheirIcon) {
  TTestClient c = Client();
  const std::string page = c.Get("/").Body;
  EXPECT_NE(page.find("<html lang=\"en\">"), std::string::npos);
  // A narrow screen scrolls the 600 px page sideways at 1:1 instead of shrinking it.
  EXPECT_NE(page.find("<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"), std::string::npos);
  EXPECT_NE(page.find("<main><h1 class=\"kel-sr\">Test page</h1>"), std::string::npos);
  EXPECT_NE(page.find("<link rel=\"icon\" href=\"/files/kel-icon.svg\""), std::string::npos);
  TTestReply icon = c.Get("/files/kel-icon.svg");
  EXPECT_EQ(icon.Status, 200);
  EXPECT_EQ(icon.Headers["content-type"], "image/svg+xml");
  EXPECT_NE(icon.Body.find("<svg"), std::string::npos);
}
}  // namespace

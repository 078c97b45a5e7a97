// The demo application served in-process on a security database of a given size, and the load
// scripts of signed-in browser sessions: sign in, open the security settings page, click its tree
// items.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bench_sizes.h"
#include "load_driver.h"
#include "temp_database.h"
#include "web/engine/server.h"

// One browser's session as a script sees it: its cookie, the page's token and number, and which
// page it is on; not the page's bytes, so that the benchmark's own copies do not count as the
// sessions' memory.
struct TBrowserSession {
  std::string Cookie, Csrf, Page;
  bool SignedIn = false;    // the last page was the main page
  bool OnSettings = false;  // the last page was the security settings page
  bool HasClose = false;    // the last page has a Close button
};

class TDemoSite {
 public:
  // Builds the database at Size and starts the demo's pages on a server of its own.
  explicit TDemoSite(const TBenchSize& Size);
  ~TDemoSite();
  std::uint16_t Port() const { return FServer->Port(); }
  std::size_t SessionCount() const { return FServer->SessionCount(); }

  // Signs Sessions.size() browsers in, Clients at a time, each brought as far as the main page
  // (Settings false) or the security settings page. Answers the failed round trips and the
  // sessions that did not get there.
  std::size_t SignIn(std::vector<TBrowserSession>& Sessions, std::size_t Clients, bool Settings);
  // The session's page as a GET answers it now.
  std::string Fetch(const TBrowserSession& Session);
  // One client per session clicking the settings page's user tree for the time given: each click
  // a POST answered 303 and the GET of the page, or with Partial one POST answered by the
  // changed parts of the page (the last answer goes to Answer).
  TLoadReport Clicks(std::vector<TBrowserSession>& Sessions, std::chrono::milliseconds Duration, bool Partial = false,
                     std::string* Answer = nullptr);
  // The same clients fetching Bytes as a static file of the same server.
  TLoadReport Static(const std::string& Bytes, std::size_t Clients, std::chrono::milliseconds Duration);
  // Ends the sessions (a click on Close, then sign-out) so that their memory goes back.
  void SignOut(std::vector<TBrowserSession>& Sessions);

 private:
  TTempDatabase FFile;
  int FUsers;
  std::unique_ptr<TIWServer> FServer;
};

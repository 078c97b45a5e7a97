// A blocking HTTP/1.1 client for the server tests: one keep-alive connection to 127.0.0.1 that
// keeps the session cookie it is given and reads the page's CSRF token and number.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct TTestReply {
  int Status = 0;
  std::string Body;
  std::map<std::string, std::string> Headers;  // lower-case names; last value wins
  std::vector<std::string> SetCookies;
};

class TTestClient {
 public:
  explicit TTestClient(std::uint16_t Port);
  ~TTestClient();
  TTestClient(TTestClient&&) noexcept;

  // Another connection of the same session, with the last page's token and number.
  TTestClient SameSession() const;

  TTestReply Get(const std::string& Target);
  TTestReply Post(const std::string& Target, const std::string& Body);
  // A POST / of one event with the last page's token and number, plus "&"-joined extra fields.
  TTestReply Event(const std::string& Control, const std::string& Event = "click", const std::string& Arg = "",
                   const std::string& Extra = "");
  // The same event sent in the background, to POST /partial.
  TTestReply Partial(const std::string& Control, const std::string& Event = "click", const std::string& Arg = "",
                     const std::string& Extra = "");

  std::string Cookie;       // the session cookie's value
  std::string Csrf;         // from the last page
  std::string PageId;       // from the last page
  std::vector<std::pair<std::string, std::string>> Headers;  // sent with every request

 private:
  TTestReply Send(const std::string& Method, const std::string& Target, const std::string& Body);
  std::string EventBody(const std::string& Control, const std::string& Event, const std::string& Arg,
                        const std::string& Extra) const;
  struct TImpl;
  std::unique_ptr<TImpl> FImpl;
};

std::string UrlEncode(const std::string& Text);

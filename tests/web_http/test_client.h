// TTestClient: a client for the server tests that sends raw bytes (so tests can send what no
// browser would) and reads responses with Beast. Every step has a timeout, so a faulty server
// fails a test instead of hanging it.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

using TTestResponse = boost::beast::http::response<boost::beast::http::string_body>;

struct TTestRead {
  boost::beast::error_code Error;
  TTestResponse Response;
};

inline std::string GetRequest(std::string_view Target, std::string_view MoreHeaders = "") {
  return "GET " + std::string(Target) + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + std::string(MoreHeaders) + "\r\n";
}

inline std::string PostRequest(std::string_view Target, std::string_view Body, std::string_view MoreHeaders = "") {
  return "POST " + std::string(Target) + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: " +
         std::to_string(Body.size()) + "\r\n" + std::string(MoreHeaders) + "\r\n" + std::string(Body);
}

class TTestClient {
 public:
  static constexpr std::chrono::milliseconds StepTimeout{5000};

  explicit TTestClient(std::uint16_t Port) {
    const boost::asio::ip::tcp::endpoint Server{boost::asio::ip::address_v4::loopback(), Port};
    Connected = !Await([&](auto Handler) { FSocket.async_connect(Server, std::move(Handler)); }, StepTimeout);
  }

  bool Connected = false;

  boost::beast::error_code Send(std::string_view Bytes) {
    return Await([&](auto Handler) { boost::asio::async_write(FSocket, boost::asio::buffer(Bytes), std::move(Handler)); },
                 StepTimeout);
  }

  // The next response; a HEAD request's response has no body to wait for.
  TTestRead Read(bool Head = false) {
    boost::beast::http::response_parser<boost::beast::http::string_body> Parser;
    Parser.body_limit(16 * 1024 * 1024);
    Parser.skip(Head);
    TTestRead Result;
    Result.Error = Await(
        [&](auto Handler) { boost::beast::http::async_read(FSocket, FBuffer, Parser, std::move(Handler)); }, StepTimeout);
    if (!Result.Error) Result.Response = Parser.release();
    return Result;
  }

  TTestRead Exchange(std::string_view Request, bool Head = false) {
    if (const auto Error = Send(Request)) return {Error, {}};
    return Read(Head);
  }

  // True when the server closes the connection within Timeout without sending anything more.
  bool ClosedWithin(std::chrono::milliseconds Timeout) {
    if (FBuffer.size() > 0) return false;
    char one;
    const auto Error = Await([&](auto Handler) { FSocket.async_read_some(boost::asio::buffer(&one, 1), std::move(Handler)); },
                             Timeout);
    return Error == boost::asio::error::eof || Error == boost::asio::error::connection_reset;
  }

 private:
  // Runs one operation to its end; past Timeout it is cancelled (operation_aborted), which leaves
  // the socket open, unlike a stream timeout.
  template <class TStart>
  boost::beast::error_code Await(TStart&& Start, std::chrono::milliseconds Timeout) {
    std::optional<boost::beast::error_code> Result;
    Start([&Result](boost::beast::error_code Error, auto&&...) { Result = Error; });
    FIoc.restart();
    FIoc.run_for(Timeout);
    if (!Result) {
      FSocket.cancel();
      FIoc.restart();
      FIoc.run();
    }
    return *Result;
  }

  boost::asio::io_context FIoc{1};
  boost::asio::ip::tcp::socket FSocket{FIoc};
  boost::beast::flat_buffer FBuffer;
};

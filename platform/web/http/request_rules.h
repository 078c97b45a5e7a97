// How the transport reads a request, apart from the socket: the parser's limits, the framing and
// method and target checks, and the request as the handler gets it. The connection and the
// request-parser fuzz target share these, so what is fuzzed is what serves. Internal to the
// transport: it names Boost.Beast types.
#pragma once

#include <boost/beast/http.hpp>

#include <cstddef>
#include <string>
#include <string_view>

#include "web/http/http_server.h"

using TBeastRequest = boost::beast::http::request<boost::beast::http::string_body>;
using TRequestParser = boost::beast::http::request_parser<boost::beast::http::string_body>;

// A fresh parser for each request, with the server's header and body limits.
void LimitParser(TRequestParser& Parser, const THttpServerOptions& Options);

// RFC 9112 6.1 and 6.3: a request whose Transfer-Encoding does not end in chunked has no length
// the server can trust, and one with Transfer-Encoding and Content-Length may be framed
// differently by a proxy in front; either would let its body pass as a second request. Beast
// refuses some of these orders itself; this catches the rest once the header is read.
bool IsAmbiguouslyFramed(const TRequestParser& Parser);

// The status the transport answers itself for a request that could not be read (431, 413, 400),
// or 0 when the read ended for another reason (the peer closed, a timeout) and there is nobody to
// answer.
unsigned ReadErrorStatus(const boost::beast::error_code& Error);

// The status the transport answers itself for a complete request (405 for a method it does not
// serve, 400 for a target that is not origin form or holds a NUL), or 0 when the request goes
// to the handler.
unsigned RefusalStatus(const TBeastRequest& Request);

std::string_view PathOf(std::string_view Target);

// The request as the handler gets it; takes the body.
THttpRequest ToRequest(TBeastRequest& Request, const std::string& RemoteAddress);

// Response compression: whether a request accepts gzip, which answers are worth compressing, and
// the gzip encoding itself (zlib).
#pragma once

#include <string>
#include <string_view>

// Whether an Accept-Encoding value accepts gzip: a "gzip" (or "*") coding whose q is not 0.
bool AcceptsGzip(std::string_view AcceptEncoding);

// Text of these content types shrinks well; images and the like are compressed already.
bool IsCompressible(std::string_view ContentType);

// The smallest body worth compressing: below it (a partial update, a small page) the time to
// compress costs more than the bytes saved on the wire.
inline constexpr std::size_t kMinGzipBytes = 1024;

// Data encoded as one gzip member.
std::string Gzip(std::string_view Data);

// HTML output helpers: escaping and a small writer that the controls render into.
#pragma once

#include <string>
#include <string_view>

// Escapes text for element content and quoted attribute values (& < > " ').
std::string HtmlEscape(std::string_view Text);

class THtmlWriter {
 public:
  THtmlWriter& Raw(std::string_view Html) {
    FOut.append(Html);
    return *this;
  }
  THtmlWriter& Text(std::string_view Text);
  // ' name="value"' with the value escaped.
  THtmlWriter& Attr(std::string_view Name, std::string_view Value);
  THtmlWriter& Attr(std::string_view Name, long long Value);
  const std::string& Str() const { return FOut; }
  // Drops what was written after Size() answered Length: a control that fails half-way through
  // its rendering leaves nothing behind.
  std::size_t Size() const { return FOut.size(); }
  void Truncate(std::size_t Length) { FOut.resize(Length); }
  void Reserve(std::size_t Size) { FOut.reserve(Size); }
  // Puts Html in place of the Length characters at Position.
  void Replace(std::size_t Position, std::size_t Length, std::string_view Html) { FOut.replace(Position, Length, Html); }
  std::string Take() { return std::move(FOut); }

 private:
  std::string FOut;
};

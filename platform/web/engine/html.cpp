#include "web/engine/html.h"

#include <charconv>

namespace {
// Appends Text to Out with & < > " ' escaped, copying the runs between them whole.
void AppendEscaped(std::string& Out, std::string_view Text) {
  std::size_t run = 0;
  for (std::size_t i = 0; i < Text.size(); ++i) {
    std::string_view entity;
    switch (Text[i]) {
      case '&': entity = "&amp;"; break;
      case '<': entity = "&lt;"; break;
      case '>': entity = "&gt;"; break;
      case '"': entity = "&quot;"; break;
      case '\'': entity = "&#39;"; break;
      default: continue;
    }
    Out.append(Text.substr(run, i - run)).append(entity);
    run = i + 1;
  }
  Out.append(Text.substr(run));
}
}  // namespace

std::string HtmlEscape(std::string_view Text) {
  std::string out;
  out.reserve(Text.size());
  AppendEscaped(out, Text);
  return out;
}

THtmlWriter& THtmlWriter::Text(std::string_view Text) {
  AppendEscaped(FOut, Text);
  return *this;
}

THtmlWriter& THtmlWriter::Attr(std::string_view Name, std::string_view Value) {
  FOut += ' ';
  FOut.append(Name);
  FOut += "=\"";
  AppendEscaped(FOut, Value);
  FOut += '"';
  return *this;
}

THtmlWriter& THtmlWriter::Attr(std::string_view Name, long long Value) {
  char digits[24];
  auto end = std::to_chars(digits, digits + sizeof digits, Value).ptr;
  FOut.append(" ").append(Name).append("=\"").append(digits, end).append("\"");
  return *this;
}

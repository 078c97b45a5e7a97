#include "html.h"

std::string HtmlEscape(std::string_view Text) {
  std::string out;
  out.reserve(Text.size() + Text.size() / 8);
  for (char c : Text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

THtmlWriter& THtmlWriter::Text(std::string_view Text) {
  FOut += HtmlEscape(Text);
  return *this;
}

THtmlWriter& THtmlWriter::Attr(std::string_view Name, std::string_view Value) {
  FOut += ' ';
  FOut.append(Name);
  FOut += "=\"";
  FOut += HtmlEscape(Value);
  FOut += '"';
  return *this;
}

THtmlWriter& THtmlWriter::Attr(std::string_view Name, long long Value) {
  return Attr(Name, std::to_string(Value));
}

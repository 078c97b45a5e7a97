#include "web/engine/html.h"

#include <array>
#include <charconv>
#include <cstdint>

namespace {
// The characters that markup escapes: & < > " '.
constexpr auto kEscaped = [] {
  std::array<bool, 256> escaped{};
  for (char c : {'&', '<', '>', '"', '\''}) escaped[static_cast<unsigned char>(c)] = true;
  return escaped;
}();

// Appends Text to Out with & < > " ' escaped, copying the runs between them whole.
void AppendEscaped(std::string& Out, std::string_view Text) {
  std::size_t run = 0;
  for (std::size_t i = 0; i < Text.size(); ++i) {
    if (!kEscaped[static_cast<unsigned char>(Text[i])]) continue;
    std::string_view entity;
    switch (Text[i]) {
      case '&': entity = "&amp;"; break;
      case '<': entity = "&lt;"; break;
      case '>': entity = "&gt;"; break;
      case '"': entity = "&quot;"; break;
      default: entity = "&#39;"; break;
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
  FOut += ' ';
  FOut.append(Name).append("=\"");
  Number(Value);
  FOut += '"';
  return *this;
}

THtmlWriter& THtmlWriter::Number(long long Value) {
  char digits[24];
  auto end = std::to_chars(digits, digits + sizeof digits, Value).ptr;
  FOut.append(digits, end);
  return *this;
}

std::string THtmlWriter::StyleClass(std::string_view Declarations, std::string_view Prefix, std::string_view Suffix) {
  // FNV-1a of the rule: short names that stay the same from one rendering to the next.
  std::uint32_t hash = 2166136261u;
  for (std::string_view part : {Prefix, std::string_view("|"), Declarations, Suffix})
    for (char c : part) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
  char digits[16];
  auto end = std::to_chars(digits, digits + sizeof digits, hash, 36).ptr;
  std::string name = "k" + std::string(digits, end);
  if (!FRules.contains(name)) FRules.emplace(name, std::string(Prefix) + "." + name + std::string(Suffix) + "{" + std::string(Declarations) + "}");
  return name;
}

std::string THtmlWriter::StyleSheet() const {
  std::string css;
  for (const auto& [name, rule] : FRules)
    for (char c : rule) {
      // No text of a rule can close the style element.
      if (c == '<') css += "\\3C ";
      else css += c;
    }
  return css;
}

std::string_view TPartedHtml::Part(std::size_t Index) const {
  return std::string_view(Html).substr(Parts[Index].first, Parts[Index].second - Parts[Index].first);
}

bool TPartedHtml::SameFrame(const TPartedHtml& Other) const {
  if (Keys != Other.Keys) return false;
  std::string_view mine = Html, theirs = Other.Html;
  std::size_t myFrom = 0, theirFrom = 0;
  for (std::size_t i = 0; i <= Parts.size(); ++i) {
    std::size_t myTo = i < Parts.size() ? Parts[i].first : mine.size();
    std::size_t theirTo = i < Parts.size() ? Other.Parts[i].first : theirs.size();
    if (mine.substr(myFrom, myTo - myFrom) != theirs.substr(theirFrom, theirTo - theirFrom)) return false;
    if (i < Parts.size()) {
      myFrom = Parts[i].second;
      theirFrom = Other.Parts[i].second;
    }
  }
  return true;
}

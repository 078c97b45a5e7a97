// HTML output helpers: escaping and a small writer that the controls render into.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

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
  // The digits of Value.
  THtmlWriter& Number(long long Value);
  const std::string& Str() const { return FOut; }
  // Drops what was written after Size() answered Length: a control that fails half-way through
  // its rendering leaves nothing behind.
  std::size_t Size() const { return FOut.size(); }
  void Truncate(std::size_t Length) { FOut.resize(Length); }
  void Reserve(std::size_t Size) { FOut.reserve(Size); }
  // Puts Html before what was written: a document whose head depends on its body is written in
  // one buffer, the body first.
  void Prepend(std::string_view Html) { FOut.insert(0, Html); }
  std::string Take() { return std::move(FOut); }

  // A class for a style shared by many elements (a tree's item fonts and icons), so that each
  // element names a class instead of repeating its style: the rule is Prefix, the class selector,
  // Suffix (a pseudo-element), then {Declarations}. The name is derived from the rule, so the same
  // rule gives the same class in every rendering and in every part of a page rendered apart.
  std::string StyleClass(std::string_view Declarations, std::string_view Prefix = "", std::string_view Suffix = "");
  // The rules of the classes handed out, by class name.
  const std::map<std::string, std::string>& StyleRules() const { return FRules; }
  // The rules as one style sheet, safe inside a style element.
  std::string StyleSheet() const;

 private:
  std::string FOut;
  std::map<std::string, std::string> FRules;
};

// A control's rendering with its parts (a tree's items) marked, so that an update can send only
// the parts that changed: part i is the text Html[Parts[i].first, Parts[i].second) and stands in
// the page as the element inside the control whose data-index is Keys[i].
struct TPartedHtml {
  std::string Html;
  std::vector<std::pair<std::size_t, std::size_t>> Parts;
  std::vector<int> Keys;

  std::string_view Part(std::size_t Index) const;
  // Whether Other has the same parts by key, and the same text around them.
  bool SameFrame(const TPartedHtml& Other) const;
};

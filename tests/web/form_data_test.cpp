// The form-body decoder over bodies as browsers send them (URLSearchParams and form submission),
// and over malformed ones.
#include <gtest/gtest.h>

#include "web/engine/form_data.h"

namespace {

using TFields = std::vector<std::pair<std::string, std::string>>;

TEST(DecodeFormData, CapturedBodies) {
  const struct {
    const char* Name;
    std::string Body;
    TFields Expected;
  } Cases[] = {
      {"plain", "_control=btCount&_event=click", {{"_control", "btCount"}, {"_event", "click"}}},
      {"plus is a space", "v.edName=John+Smith", {{"v.edName", "John Smith"}}},
      {"encoded plus", "v.edName=1%2B1", {{"v.edName", "1+1"}}},
      {"lower-case hex", "v.edName=1%2b1", {{"v.edName", "1+1"}}},
      {"encoded percent", "v.edName=100%25", {{"v.edName", "100%"}}},
      {"encoded percent before hex digits", "v.edName=%2541", {{"v.edName", "%41"}}},
      {"escape is hex, not decimal", "v.edName=%41%5A%7e", {{"v.edName", "AZ~"}}},
      {"separators inside values", "%3D=%26&a=b%3Dc", {{"=", "&"}, {"a", "b=c"}}},
      {"lone percent", "v.edName=50%", {{"v.edName", "50%"}}},
      {"one hex digit", "v.edName=%4", {{"v.edName", "%4"}}},
      {"non-hex digits", "v.edName=%zz%4g", {{"v.edName", "%zz%4g"}}},
      {"percent before an escape", "v.edName=%%41", {{"v.edName", "%A"}}},
      {"UTF-8 escaped", "v.edName=%C3%A9t%C3%A9+%E2%82%AC", {{"v.edName", "\xC3\xA9t\xC3\xA9 \xE2\x82\xAC"}}},
      {"UTF-8 raw", "v.edName=\xC3\xA9", {{"v.edName", "\xC3\xA9"}}},
      {"empty values", "_arg=&v.edName=&flag", {{"_arg", ""}, {"v.edName", ""}, {"flag", ""}}},
      {"empty pairs", "&&a=1&", {{"a", "1"}}},
      {"empty name", "=x", {{"", "x"}}},
      {"second equals sign", "a=1=2", {{"a", "1=2"}}},
      {"repeated names keep their order", "v.x=1&v.y=2&v.x=3", {{"v.x", "1"}, {"v.y", "2"}, {"v.x", "3"}}},
      {"empty body", "", {}},
      {"encoded NUL", "a=%00", {{"a", std::string(1, '\0')}}},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    EXPECT_EQ(DecodeFormData(Case.Body), Case.Expected);
  }
}

}  // namespace

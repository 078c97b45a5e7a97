// Value types of the run-time library: Variant, TStringList, TSet and colours.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <utility>
#include <vector>

#include "rtl/exception.h"
#include "rtl/graphics.h"
#include "rtl/string_list.h"
#include "rtl/variant.h"

namespace {

TEST(VariantTest, ConvertsBetweenTheFormsItHas) {
  EXPECT_TRUE(Variant().IsNull());
  EXPECT_EQ(Variant().AsString(), "");
  EXPECT_EQ(Variant(42).AsString(), "42");
  EXPECT_EQ(Variant(std::int64_t{-7}).AsInteger(), -7);
  EXPECT_EQ(Variant(2.5).AsString(), "2.5");
  EXPECT_EQ(Variant(2.9).AsInteger(), 2);
  EXPECT_EQ(Variant(true).AsString(), "True");
  EXPECT_EQ(Variant(true).AsInteger(), 1);
  EXPECT_DOUBLE_EQ(Variant(3).AsFloat(), 3.0);
  EXPECT_EQ(Variant("123").AsInteger(), 123);
  EXPECT_DOUBLE_EQ(Variant("1.25").AsFloat(), 1.25);
  EXPECT_TRUE(Variant("True").AsBoolean());
  EXPECT_FALSE(Variant("0").AsBoolean());
  EXPECT_TRUE(Variant(5).AsBoolean());
  EXPECT_TRUE(Variant("abc").IsString());
  EXPECT_EQ(Variant::Of({1, "a"}).AsArray(), (Variant::Array{Variant(1), Variant("a")}));
  EXPECT_EQ(Variant(1), Variant(std::int64_t{1}));
  EXPECT_NE(Variant(1), Variant(1.0));
}

TEST(VariantTest, ValueWithNoSuchFormRaisesConvertError) {
  const std::vector<std::pair<const char*, std::function<void()>>> cases = {
      {"text as integer", [] { (void)Variant("12a").AsInteger(); }},
      {"empty text as integer", [] { (void)Variant("").AsInteger(); }},
      {"text as float", [] { (void)Variant("1.5x").AsFloat(); }},
      {"empty text as float", [] { (void)Variant("").AsFloat(); }},
      {"text as boolean", [] { (void)Variant("yes").AsBoolean(); }},
      {"array as string", [] { (void)Variant::Of({1}).AsString(); }},
      {"null as integer", [] { (void)Variant().AsInteger(); }},
      {"integer as array", [] { (void)Variant(1).AsArray(); }},
      // A float beyond the integer range has no integer form (the plain cast is undefined).
      {"huge float as integer", [] { (void)Variant(1e30).AsInteger(); }},
      {"NaN as integer", [] { (void)Variant(std::numeric_limits<double>::quiet_NaN()).AsInteger(); }},
  };
  for (const auto& [name, convert] : cases) {
    SCOPED_TRACE(name);
    EXPECT_THROW(convert(), EConvertError);
  }
}

TEST(StringListTest, KeepsOrderAndRaisesListErrorOutsideIt) {
  TStringList list{"b", "d"};
  EXPECT_EQ(list.Add("e"), 2);
  list.Insert(0, "a");
  list.Insert(2, "c");
  list.Insert(list.Count(), "f");
  EXPECT_EQ(list.Join(","), "a,b,c,d,e,f");
  list.Delete(5);
  list.SetStrings(4, "E");
  EXPECT_EQ(list.Text(), "a\nb\nc\nd\nE\n");
  EXPECT_EQ(list.IndexOf("c"), 2);
  EXPECT_EQ(list.IndexOf("C"), -1);
  EXPECT_EQ(list.Strings(0), "a");

  EXPECT_THROW(list.Strings(5), EListError);
  EXPECT_THROW(list.Strings(-1), EListError);
  EXPECT_THROW(list.Delete(5), EListError);
  EXPECT_THROW(list.Insert(6, "x"), EListError);
  EXPECT_THROW(list.SetStrings(5, "x"), EListError);
  EXPECT_EQ(list.Count(), 5);

  TStringList copy;
  copy.Assign(list);
  EXPECT_EQ(copy, list);
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.Join(","), "");
  EXPECT_EQ(copy.Count(), 5);
}

TEST(SetTest, MembersComeAndGoIndependently) {
  TFontStyles s{fsBold, fsStrikeOut};
  EXPECT_TRUE(s.Contains(fsBold));
  EXPECT_FALSE(s.Contains(fsItalic));
  s.Exclude(fsBold);
  s.Include(fsItalic);
  EXPECT_EQ(s, (TFontStyles{fsItalic, fsStrikeOut}));
  EXPECT_EQ(TFontStyles::FromBits(s.Bits()), s);
  EXPECT_TRUE(TFontStyles{}.Empty());
}

TEST(ColorTest, IdentifiersAndCssFollowTheBGRLayout) {
  EXPECT_EQ(ColorFromRGB(0x12, 0x34, 0x56), static_cast<TColor>(0x563412));
  EXPECT_EQ(ColorToCss(ColorFromRGB(0x12, 0x34, 0x56)), "#123456");
  EXPECT_EQ(ColorToCss(clRed), "#FF0000");
  EXPECT_EQ(ColorToCss(clNone), "");
  EXPECT_EQ(ColorToIdent(clBlue), "clBlue");
  EXPECT_EQ(ColorToIdent(ColorFromRGB(1, 2, 3)), std::nullopt);
  EXPECT_EQ(IdentToColor("CLWHITE"), clWhite);
  EXPECT_EQ(IdentToColor("clPlaid"), std::nullopt);
}

}  // namespace

// TObject's class info, the typed conversion, TPersistent's Assign, and the exception kinds.
#include <gtest/gtest.h>

#include "test_components.h"

namespace {

TEST(ObjectTest, ClassNameAnswersTheRegisteredNameOfTheDynamicClass) {
  TFakeForm form(nullptr);
  auto* button = Make<TFakeButton>(&form);
  TComponent* asBase = button;
  EXPECT_EQ(asBase->ClassName(), "TFakeButton");
  EXPECT_EQ(form.ClassName(), "TFakeForm");
  EXPECT_EQ(TComponent(nullptr).ClassName(), "TComponent");
  EXPECT_EQ(TFont().ClassName(), "TFont");

  EXPECT_TRUE(button->InheritsFrom(TComponent::StaticClassInfo()));
  EXPECT_TRUE(button->InheritsFrom(TPersistent::StaticClassInfo()));
  EXPECT_TRUE(button->InheritsFrom(TObject::StaticClassInfo()));
  EXPECT_FALSE(button->InheritsFrom(TFakeDialog::StaticClassInfo()));
}

TEST(ObjectTest, AsRaisesInvalidCastWithTheHostMessageAndLetsNullThrough) {
  TFakeForm form(nullptr);
  TObject* button = Make<TFakeButton>(&form);
  EXPECT_EQ(As<TFakeButton>(button), button);
  EXPECT_EQ(As<TComponent>(button), button);
  EXPECT_EQ(As<TFakeDialog>(static_cast<TObject*>(nullptr)), nullptr);
  try {
    As<TFakeDialog>(button);
    FAIL() << "no exception";
  } catch (const EInvalidCast& e) {
    EXPECT_EQ(e.Message(), "Invalid class typecast");
  }
  const TObject* constButton = button;
  EXPECT_THROW(As<TFakeDialog>(constButton), EInvalidCast);
}

TEST(ObjectTest, AssignBetweenUnrelatedClassesRaisesConvertError) {
  TStringList list;
  TFont font;
  try {
    list.Assign(font);
    FAIL() << "no exception";
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "Cannot assign a TFont to a TStringList");
  }
  EXPECT_EQ(list.Count(), 0);
}

TEST(ObjectTest, FontAssignCopiesEveryPublishedValue) {
  TFont source;
  source.Name = "Tahoma";
  source.Size = 10;
  source.Color = clBlue;
  source.Style = {fsBold, fsUnderline};
  TFont copy;
  copy.Assign(source);
  EXPECT_EQ(copy.Name, "Tahoma");
  EXPECT_EQ(copy.Size, 10);
  EXPECT_EQ(copy.Color, clBlue);
  EXPECT_EQ(copy.Style, (TFontStyles{fsBold, fsUnderline}));
  EXPECT_EQ(copy.GetOwner(), nullptr);
}

// Callers catch the family they can handle: every kind is an Exception with its text as message.
TEST(ObjectTest, ExceptionKindsAreExceptionsCarryingTheirMessage) {
  auto message = [](auto raise) -> std::string {
    try {
      raise();
    } catch (const Exception& e) {
      return e.Message();
    }
    return "not an Exception";
  };
  EXPECT_EQ(message([] { throw EInvalidCast(); }), "Invalid class typecast");
  EXPECT_EQ(message([] { throw EConvertError("bad number"); }), "bad number");
  EXPECT_EQ(message([] { throw EStreamError("Line 3: oops"); }), "Line 3: oops");
  EXPECT_EQ(message([] { throw EComponentError("dup"); }), "dup");
  EXPECT_EQ(message([] { throw EListError("List index out of bounds (5)"); }), "List index out of bounds (5)");
  EXPECT_STREQ(EStreamError("x").what(), "x");
}

}  // namespace

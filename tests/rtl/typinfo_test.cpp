// Class registration and published RTTI: factories, properties with defaults and stored rules,
// methods, fields, and GetPropInfo.
#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <string>
#include <vector>

#include "test_components.h"

namespace {

// A subclass that re-publishes Width with another default, and adds a property of its own.
class TWideButton : public TFakeButton {
  KEL_CLASS
 public:
  using TFakeButton::TFakeButton;
  std::string Group;
};

const TClassInfo& TWideButton::StaticClassInfo() {
  static const TClassInfo info = TClassBuilder<TWideButton>("TWideButton", &TFakeButton::StaticClassInfo())
                                     .Prop(
                                         "Width", [](const TWideButton& b) { return b.Width; },
                                         [](TWideButton& b, int v) { b.Width = v; })
                                     .Default(200)
                                     .Prop("Group", &TWideButton::Group)
                                     .Build();
  return info;
}
KEL_REGISTER_CLASS(TWideButton)

std::vector<std::string> PropNames(const TClassInfo& c) {
  std::vector<std::string> out;
  for (const TPropInfo& p : c.Properties) out.push_back(p.Name);
  return out;
}

TEST(TypInfoTest, GetPropInfoFindsOwnAndInheritedPropertiesIgnoringCase) {
  const TClassInfo& cls = TFakeButton::StaticClassInfo();
  struct Case {
    const char* Name;
    TTypeKind Kind;
  };
  for (const Case& c : std::vector<Case>{
           {"Caption", TTypeKind::tkString},
           {"ENABLED", TTypeKind::tkBoolean},
           {"width", TTypeKind::tkInteger},
           {"Opacity", TTypeKind::tkFloat},
           {"Color", TTypeKind::tkColor},
           {"Kind", TTypeKind::tkEnumeration},
           {"Font", TTypeKind::tkClass},
           {"OnClick", TTypeKind::tkMethod},
           {"Tag", TTypeKind::tkInteger},  // inherited from TComponent
       }) {
    SCOPED_TRACE(c.Name);
    const TPropInfo* p = GetPropInfo(cls, c.Name);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->Kind, c.Kind);
  }
  EXPECT_EQ(GetPropInfo(cls, "NoSuchProperty"), nullptr);
  EXPECT_EQ(GetPropInfo(cls, ""), nullptr);
  EXPECT_EQ(GetPropInfo(TFakeDialog::StaticClassInfo(), "Button")->Kind, TTypeKind::tkComponent);
  EXPECT_EQ(GetPropInfo(TFakeDialog::StaticClassInfo(), "Button")->RefClass, &TFakeButton::StaticClassInfo());
  EXPECT_EQ(GetPropInfo(TFakeForm::StaticClassInfo(), "Lines")->Kind, TTypeKind::tkStrings);
  EXPECT_EQ(GetPropInfo(TFakeForm::StaticClassInfo(), "Bindings")->Kind, TTypeKind::tkCollection);
  EXPECT_EQ(GetPropInfo(TFont::StaticClassInfo(), "Style")->Kind, TTypeKind::tkSet);

  // Looked up through an instance, the dynamic class answers.
  TWideButton wide(nullptr);
  const TComponent& asBase = wide;
  EXPECT_NE(GetPropInfo(asBase, "Group"), nullptr);
}

TEST(TypInfoTest, RepublishedPropertyKeepsItsPlaceAndTakesTheNewDefault) {
  const TClassInfo& base = TFakeButton::StaticClassInfo();
  const TClassInfo& wide = TWideButton::StaticClassInfo();
  std::vector<std::string> expected = PropNames(base);
  expected.push_back("Group");
  EXPECT_EQ(PropNames(wide), expected);
  EXPECT_EQ(*GetPropInfo(wide, "Width")->Default, TPropValue(std::int64_t{200}));
  EXPECT_EQ(*GetPropInfo(base, "Width")->Default, TPropValue(std::int64_t{75}));
  EXPECT_TRUE(wide.InheritsFrom(base));
  EXPECT_FALSE(base.InheritsFrom(wide));
}

TEST(TypInfoTest, ValuesMoveThroughThePropertyAccessorsInTheirDeclaredForms) {
  TFakeButton b(nullptr);
  const TClassInfo& cls = b.ClassInfo();
  GetPropInfo(cls, "Caption")->SetValue(b, std::string("OK"));
  GetPropInfo(cls, "Enabled")->SetValue(b, false);
  GetPropInfo(cls, "Width")->SetValue(b, std::int64_t{120});
  GetPropInfo(cls, "Opacity")->SetValue(b, 0.5);
  GetPropInfo(cls, "Color")->SetValue(b, static_cast<std::int64_t>(clRed));
  GetPropInfo(cls, "Kind")->SetValue(b, std::int64_t{2});
  TObject* font = GetPropInfo(cls, "Font")->GetObject(b);
  GetPropInfo(*font, "Style")->SetValue(*font, static_cast<std::int64_t>(TFontStyles{fsItalic}.Bits()));

  EXPECT_EQ(b.Caption, "OK");
  EXPECT_FALSE(b.Enabled);
  EXPECT_EQ(b.Width, 120);
  EXPECT_DOUBLE_EQ(b.Opacity, 0.5);
  EXPECT_EQ(b.Color, clRed);
  EXPECT_EQ(b.Kind, bkCancel);
  EXPECT_EQ(b.Font()->Style, TFontStyles{fsItalic});
  EXPECT_EQ(GetPropInfo(cls, "Kind")->GetValue(b), TPropValue(std::int64_t{2}));
  EXPECT_EQ(*GetPropInfo(cls, "Kind")->EnumNames, (std::vector<std::string>{"bkNormal", "bkDefault", "bkCancel"}));
  EXPECT_EQ(GetPropInfo(cls, "Enabled")->Default, TPropValue(true));
}

// An integer that does not fit the property's type must not be cut down to some other value.
TEST(TypInfoTest, IntegerOutsideThePropertysRangeRaisesConvertError) {
  TFakeButton b(nullptr);
  const TPropInfo* width = GetPropInfo(b, "Width");
  EXPECT_THROW(width->SetValue(b, std::int64_t{1} << 32), EConvertError);
  EXPECT_THROW(width->SetValue(b, -(std::int64_t{1} << 40)), EConvertError);
  EXPECT_EQ(b.Width, 75);
  EXPECT_THROW(GetPropInfo(b, "Color")->SetValue(b, std::int64_t{1} << 33), EConvertError);
  EXPECT_EQ(b.Color, clNone);
  width->SetValue(b, std::int64_t{-2147483647 - 1});
  EXPECT_EQ(b.Width, -2147483647 - 1);
}

TEST(TypInfoTest, StoredRuleDecidesPerInstance) {
  TFakeButton b(nullptr);
  const TPropInfo* hint = GetPropInfo(b, "Hint");
  EXPECT_FALSE(hint->IsStored(b));
  b.ShowHint = true;
  EXPECT_TRUE(hint->IsStored(b));
  EXPECT_TRUE(GetPropInfo(b, "Caption")->IsStored(b));  // no rule: always stored
}

TEST(TypInfoTest, RegisteredClassesAreFoundByNameAndCreatedByTheirFactory) {
  ASSERT_NE(FindClassInfo("tfakebutton"), nullptr);
  EXPECT_EQ(FindClassInfo("TFakeButton"), &TFakeButton::StaticClassInfo());
  EXPECT_EQ(FindClassInfo("TComponent"), &TComponent::StaticClassInfo());
  EXPECT_EQ(FindClassInfo("TNoSuchClass"), nullptr);

  TFakeForm owner(nullptr);
  TComponent* made = FindClassInfo("TFakeDialog")->CreateComponent(&owner);
  EXPECT_EQ(made->ClassName(), "TFakeDialog");
  EXPECT_NE(dynamic_cast<TFakeDialog*>(made), nullptr);
  EXPECT_EQ(made->Owner(), &owner);
  EXPECT_EQ(owner.ComponentCount(), 1);

  // Classes that are no components have no component factory; item classes make items.
  EXPECT_FALSE(TPersistent::StaticClassInfo().CreateComponent);
  EXPECT_FALSE(TFakeBindingItem::StaticClassInfo().CreateComponent);
  EXPECT_TRUE(TFakeBindingItem::StaticClassInfo().CreateItem);
}

TEST(TypInfoTest, PublishedMethodBindsToTheGivenInstanceAndFitsOnlyMatchingEvents) {
  TFakeForm form(nullptr);
  TFakeForm other(nullptr);
  auto* button = Make<TFakeButton>(&form);
  const TClassInfo& cls = TFakeForm::StaticClassInfo();
  const TMethodInfo* click = cls.FindMethod("BTOKCLICK");
  ASSERT_NE(click, nullptr);
  EXPECT_EQ(click->Name, "btOKClick");
  EXPECT_EQ(cls.FindMethod("NoSuchMethod"), nullptr);

  const TPropInfo* onClick = GetPropInfo(*button, "OnClick");
  onClick->SetHandler(*button, click->Bind(form));
  ASSERT_TRUE(button->OnClick);
  button->OnClick(button);
  EXPECT_EQ(form.Clicks, 1);
  EXPECT_EQ(form.LastSender, button);
  EXPECT_EQ(other.Clicks, 0);

  EXPECT_THROW(onClick->SetHandler(*button, cls.FindMethod("FormResize")->Bind(form)), EInvalidCast);
  EXPECT_THROW(onClick->SetHandler(*button, std::any(42)), EInvalidCast);
}

TEST(TypInfoTest, FieldsNameTheirClassAndTakeOnlyAComponentOfIt) {
  const TClassInfo& cls = TFakeForm::StaticClassInfo();
  ASSERT_EQ(cls.Fields.size(), 2u);
  EXPECT_EQ(cls.Fields[0].Name, "btOK");
  EXPECT_EQ(cls.Fields[0].FieldClass, &TFakeButton::StaticClassInfo());

  TFakeForm form(nullptr);
  auto* button = Make<TFakeButton>(&form);
  auto* dialog = Make<TFakeDialog>(&form);
  cls.Fields[0].Set(form, button);
  EXPECT_EQ(form.btOK, button);
  EXPECT_THROW(cls.Fields[0].Set(form, dialog), EInvalidCast);
  cls.Fields[0].Set(form, nullptr);
  EXPECT_EQ(form.btOK, nullptr);
}

}  // namespace

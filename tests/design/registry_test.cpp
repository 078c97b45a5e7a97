// The design-time host: which editor the registries pick for a component and a property, the
// palette's pages, the default editor's offering of properties, and the value accessors of the
// property editor base.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "designtime/designer.h"
#include "designtime/registry.h"
#include "rtl/string_list.h"

namespace {
// A small class tree: TBase <- TMiddle <- TLeaf, each publishing strings; TLeaf a string list.
class TBase : public TComponent {
  KEL_CLASS
 public:
  using TComponent::TComponent;
  std::string Caption, Hint;
};
class TMiddle : public TBase {
  KEL_CLASS
 public:
  using TBase::TBase;
};
class TLeaf : public TMiddle {
  KEL_CLASS
 public:
  using TMiddle::TMiddle;
  TStringList* Lines() { return &FLines; }
  TStringList FLines;
};

const TClassInfo& TBase::StaticClassInfo() {
  static const TClassInfo info = TClassBuilder<TBase>("TRegBase", &TComponent::StaticClassInfo())
                                     .Prop("Caption", &TBase::Caption)
                                     .Prop("Hint", &TBase::Hint)
                                     .Build();
  return info;
}
const TClassInfo& TMiddle::StaticClassInfo() {
  static const TClassInfo info = TClassBuilder<TMiddle>("TRegMiddle", &TBase::StaticClassInfo()).Build();
  return info;
}
const TClassInfo& TLeaf::StaticClassInfo() {
  static const TClassInfo info =
      TClassBuilder<TLeaf>("TRegLeaf", &TMiddle::StaticClassInfo()).Object("Lines", &TLeaf::Lines).Build();
  return info;
}

// Editors that only differ by class, so a test can see which one the registry made.
#define TEST_EDITOR(Name, Base)                                                                 \
  class Name : public Base {                                                                    \
    KEL_CLASS                                                                                   \
   public:                                                                                      \
    using Base::Base;                                                                           \
  };                                                                                            \
  const TClassInfo& Name::StaticClassInfo() {                                                   \
    static const TClassInfo info = TClassBuilder<Name>(#Name, &Base::StaticClassInfo()).Build(); \
    return info;                                                                                \
  }
TEST_EDITOR(TEditorA, TDefaultEditor)
TEST_EDITOR(TEditorB, TDefaultEditor)
TEST_EDITOR(TPropA, TStringProperty)
TEST_EDITOR(TPropB, TStringProperty)
TEST_EDITOR(TPropC, TStringProperty)
TEST_EDITOR(TListProp, TPropertyEditor)

class RegistryTest : public testing::Test {
 protected:
  void SetUp() override { ClearRegistrations(); }
  void TearDown() override { ClearRegistrations(); }

  std::string ComponentEditorFor(TComponent& Component) {
    return GetComponentEditor(Component, Designer)->ClassName();
  }
  std::string PropertyEditorFor(TPersistent& Instance, const std::string& Prop) {
    return GetPropertyEditor(Designer, {&Instance}, *GetPropInfo(Instance, Prop))->ClassName();
  }

  TLeaf Root{nullptr};
  TDesigner Designer{&Root};
};

TEST_F(RegistryTest, ComponentEditorComesFromTheNearestRegisteredAncestorAndALaterRegistrationWins) {
  TBase base(nullptr);
  TMiddle middle(nullptr);
  EXPECT_EQ(ComponentEditorFor(middle), "TDefaultEditor");  // nothing registered yet
  RegisterComponentEditor(TBase::StaticClassInfo(), ComponentEditorClass<TEditorA>());
  RegisterComponentEditor(TMiddle::StaticClassInfo(), ComponentEditorClass<TEditorB>());
  EXPECT_EQ(ComponentEditorFor(base), "TEditorA");
  EXPECT_EQ(ComponentEditorFor(middle), "TEditorB");
  EXPECT_EQ(ComponentEditorFor(Root), "TEditorB");  // TLeaf: from TMiddle, the nearer one
  RegisterComponentEditor(TBase::StaticClassInfo(), ComponentEditorClass<TEditorB>());
  EXPECT_EQ(ComponentEditorFor(base), "TEditorB");
  auto editor = GetComponentEditor(Root, Designer);
  EXPECT_EQ(editor->Component(), &Root);
  EXPECT_EQ(editor->GetDesigner(), &Designer);
}

TEST_F(RegistryTest, PropertyEditorFollowsTypeClassAndNameAsTheHostPicksIt) {
  TBase base(nullptr);
  EXPECT_EQ(PropertyEditorFor(base, "Caption"), "TStringProperty");  // the kind's default
  EXPECT_EQ(PropertyEditorFor(base, "Tag"), "TPropertyEditor");
  RegisterPropertyEditor(StringType(), nullptr, "", PropertyEditorClass<TPropA>());  // every string
  RegisterPropertyEditor(StringType(), &TMiddle::StaticClassInfo(), "caption", PropertyEditorClass<TPropB>());
  RegisterPropertyEditor(ClassType(TStringList::StaticClassInfo()), &TBase::StaticClassInfo(), "Lines",
                         PropertyEditorClass<TListProp>());
  struct Case {
    TPersistent* Instance;
    const char* Prop;
    const char* Editor;
  } cases[] = {
      {&base, "Caption", "TPropA"},   // TBase is not derived from TMiddle
      {&base, "Hint", "TPropA"},
      {&Root, "Caption", "TPropB"},   // a derived class, the name in another case
      {&Root, "Hint", "TPropA"},      // a named row wins only for its name
      {&Root, "Lines", "TListProp"},  // a class-typed property
      {&Root, "Tag", "TPropertyEditor"},
  };
  for (const Case& c : cases) EXPECT_EQ(PropertyEditorFor(*c.Instance, c.Prop), c.Editor) << c.Prop;
  // The same key again: the later registration wins; a nearer class wins over a farther one.
  RegisterPropertyEditor(StringType(), &TMiddle::StaticClassInfo(), "Caption", PropertyEditorClass<TPropC>());
  EXPECT_EQ(PropertyEditorFor(Root, "Caption"), "TPropC");
  RegisterPropertyEditor(StringType(), &TBase::StaticClassInfo(), "Caption", PropertyEditorClass<TPropA>());
  EXPECT_EQ(PropertyEditorFor(Root, "Caption"), "TPropC");
  // An integer property never fits a string row.
  EXPECT_EQ(FindPropertyEditor(PropertyTypeOf(*GetPropInfo(Root, "Tag")), Root.ClassInfo(), "Caption"), nullptr);
}

TEST_F(RegistryTest, PalettePagesKeepTheOrderOfRegistrationAndOneRowPerClass) {
  RegisterComponents("Standard", {&TBase::StaticClassInfo(), &TLeaf::StaticClassInfo()});
  RegisterComponents("Extra", {&TMiddle::StaticClassInfo()});
  RegisterComponents("Standard", {&TMiddle::StaticClassInfo()});
  ASSERT_EQ(Registrations().size(), 4u);
  EXPECT_EQ(Registrations()[1].Kind, rkPaletteEntry);
  EXPECT_EQ(Registrations()[1].ComponentClass, &TLeaf::StaticClassInfo());
  std::vector<TPalettePage> pages = PalettePages();
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[0].Name, "Standard");
  EXPECT_EQ(pages[0].Classes, (std::vector<const TClassInfo*>{&TBase::StaticClassInfo(), &TLeaf::StaticClassInfo(),
                                                              &TMiddle::StaticClassInfo()}));
  EXPECT_EQ(pages[1].Name, "Extra");
}

// Records every property it is offered and stops at the one named Stop.
class TRecordingEditor : public TDefaultEditor {
 public:
  TRecordingEditor(TComponent* Component, TDesigner* Designer, std::string Stop)
      : TDefaultEditor(Component, Designer), FStop(std::move(Stop)) {}
  std::vector<std::string> Offered;

 protected:
  void EditProperty(TPropertyEditor& Prop, bool& Continue) override {
    Offered.push_back(Prop.GetName() + ":" + Prop.ClassName());
    if (Prop.GetName() == FStop) Continue = false;
  }

 private:
  std::string FStop;
};

TEST_F(RegistryTest, DefaultEditorOffersThePropertiesInClassOrderThroughTheirEditorsUntilToldToStop) {
  RegisterPropertyEditor(StringType(), nullptr, "Hint", PropertyEditorClass<TPropA>());
  TRecordingEditor all(&Root, &Designer, "");
  all.Edit();
  EXPECT_EQ(all.Offered, (std::vector<std::string>{"Tag:TPropertyEditor", "Caption:TStringProperty", "Hint:TPropA",
                                                   "Lines:TPropertyEditor"}));
  TRecordingEditor stopping(&Root, &Designer, "Caption");
  stopping.Edit();
  EXPECT_EQ(stopping.Offered.back(), "Caption:TStringProperty");
  EXPECT_EQ(stopping.Offered.size(), 2u);
}

TEST_F(RegistryTest, StringValueIsReadFromTheFirstAndWrittenToEverySelectedObjectThenTheDesignerIsTold) {
  TBase a(nullptr), b(nullptr);
  a.Caption = "one";
  b.Caption = "two";
  int told = 0;
  Designer.OnModified = [&] { ++told; };
  auto editor = GetPropertyEditor(Designer, {&a, &b}, *GetPropInfo(a, "Caption"));
  EXPECT_EQ(editor->GetValue(), "one");
  EXPECT_FALSE(editor->AllEqual());
  EXPECT_EQ(editor->PropCount(), 2);
  EXPECT_EQ(editor->GetComponent(1), &b);
  EXPECT_THROW(editor->GetComponent(2), EListError);
  editor->SetValue("same");
  EXPECT_EQ(a.Caption, "same");
  EXPECT_EQ(b.Caption, "same");
  EXPECT_TRUE(editor->AllEqual());
  EXPECT_EQ(told, 1);
  EXPECT_TRUE(Designer.IsModified());
  EXPECT_THROW(editor->GetOrdValue(), EConvertError);  // a string has no ordinal
  a.SetTag(7);
  EXPECT_EQ(GetPropertyEditor(Designer, {&a}, *GetPropInfo(a, "Tag"))->GetOrdValue(), 7);
  EXPECT_EQ(GetPropertyEditor(Designer, {&Root}, *GetPropInfo(Root, "Lines"))->GetObjectValue(), Root.Lines());
}
}  // namespace

// Register's 27 registrations as data, and the editors the host's lookups then give the core's
// components and the bindings' properties, derived classes included.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core_interface/form_policy.h"
#include "core_interface/security_manager.h"
#include "design/uIWSecuReg.h"
#include "designtime/designer.h"
#include "designtime/registry.h"
#include "security/uIWSecDlg.h"

namespace {
// A row as "kind|component class|property type|property name|editor class or page".
std::string Describe(const TRegistration& Row) {
  switch (Row.Kind) {
    case rkComponentEditor: return "component|" + Row.ComponentClass->Name + "|||" + Row.EditorName();
    case rkPropertyEditor:
      return "property|" + Row.ComponentClass->Name + "|" + Row.PropertyType.Name() + "|" + Row.PropertyName + "|" +
             Row.EditorName();
    case rkPaletteEntry: return "palette|" + Row.ComponentClass->Name + "|||" + Row.PageName;
  }
  return "";
}

class RegistrationTest : public testing::Test {
 protected:
  void SetUp() override {
    ClearRegistrations();
    Register();
  }
  void TearDown() override { ClearRegistrations(); }
};

TEST_F(RegistrationTest, RegisterMakesExactlyTheTwentySevenRegistrationsInOrder) {
  const std::vector<std::string> expected{
      "component|TkelFormPolicy|||TkelFormPolicyEditor",
      "component|TkelSecurityManager|||TkelSecManEditor",
      "property|TkelFormPolicy|TkelPolicy|Policies|TkelIWFormPolicyProperty",
      "property|TkelSecurityManager|string|Version|TVersionEditor",
      "property|TkelFormPolicy|string|Version|TVersionEditor",
      "property|TkelAccessBindary|string|PermissionField|TkelDataFieldProperty",
      "property|TkelPermissionBindary|string|ItemField|TkelDataFieldProperty",
      "property|TkelPermissionBindary|string|ActionField|TkelDataFieldProperty",
      "property|TkelPermissionBindary|string|FormNameField|TkelDataFieldProperty",
      "property|TkelUserAccessBindary|string|UserNameField|TkelDataFieldProperty",
      "property|TkelGroupAccessBindary|string|GroupNameField|TkelDataFieldProperty",
      "property|TkelGroupMembershipBindary|string|UserNameField|TkelDataFieldProperty",
      "property|TkelGroupMembershipBindary|string|GroupNameField|TkelDataFieldProperty",
      "property|TkelUserBindary|string|UserNameField|TkelDataFieldProperty",
      "property|TkelUserBindary|string|FullNameField|TkelDataFieldProperty",
      "property|TkelUserBindary|string|PasswordField|TkelDataFieldProperty",
      "property|TkelUserBindary|string|AccessCountField|TkelDataFieldProperty",
      "property|TkelUserBindary|string|CreatedDateField|TkelDataFieldProperty",
      "property|TkelUserBindary|string|EnabledField|TkelDataFieldProperty",
      "property|TkelUserBindary|string|LastAccessField|TkelDataFieldProperty",
      "property|TkelUserBindary|string|LastAccessTimeField|TkelDataFieldProperty",
      "property|TkelUserBindary|string|CreatedTimeField|TkelDataFieldProperty",
      "property|TkelGroupBindary|string|GroupNameField|TkelDataFieldProperty",
      "property|TkelGroupBindary|string|GroupDescriptionField|TkelDataFieldProperty",
      "palette|TkelIWSecurityDlg|||Quelvo IW Security",
      "palette|TkelIWFormPolicyDlg|||Quelvo IW Security",
      "palette|TkelIWChangePasswordDlg|||Quelvo IW Security",
  };
  std::vector<std::string> made;
  for (const TRegistration& row : Registrations()) made.push_back(Describe(row));
  EXPECT_EQ(made, expected);
}

TEST_F(RegistrationTest, EveryColumnNameOfEveryBindingGetsTheDataFieldEditorThroughItsClassOrAnAncestor) {
  TkelSecurityManager manager(nullptr);
  TkelUserBindary& users = *manager.UserBindary();
  TkelGroupBindary& groups = *manager.GroupBindary();
  struct Case {
    TPersistent* Binding;
    std::vector<std::string> Columns;
  } cases[] = {
      // PermissionField comes from the row of TkelAccessBindary, which neither class has itself.
      {users.UserPermissions(), {"PermissionField", "UserNameField"}},
      {groups.GroupPermissions(), {"PermissionField", "GroupNameField"}},
      {groups.GroupMembershipBindary(), {"UserNameField", "GroupNameField"}},
      {manager.PermissionBindary(), {"ItemField", "ActionField", "FormNameField"}},
      {&users,
       {"UserNameField", "FullNameField", "PasswordField", "AccessCountField", "CreatedDateField", "CreatedTimeField",
        "EnabledField", "LastAccessField", "LastAccessTimeField"}},
      {&groups, {"GroupNameField", "GroupDescriptionField"}},
  };
  TDesigner designer(&manager);
  for (const Case& c : cases) {
    for (const std::string& column : c.Columns) {
      auto editor = GetPropertyEditor(designer, {c.Binding}, *GetPropInfo(*c.Binding, column));
      EXPECT_EQ(editor->ClassName(), "TkelDataFieldProperty") << c.Binding->ClassName() << "." << column;
    }
  }
  // The permission binding's key column is not among the registered ones.
  EXPECT_EQ(GetPropertyEditor(designer, {manager.PermissionBindary()},
                              *GetPropInfo(*manager.PermissionBindary(), "KeyField"))
                ->ClassName(),
            "TStringProperty");
}

TEST_F(RegistrationTest, CoreComponentsGetTheirComponentEditorsAndBothVersionsTheVersionEditor) {
  TComponent root(nullptr);
  auto* manager = new TkelSecurityManager(&root);
  auto* formPolicy = new TkelFormPolicy(&root);
  auto* dialog = new TkelIWSecurityDlg(&root);
  TDesigner designer(&root);
  EXPECT_EQ(GetComponentEditor(*manager, designer)->ClassName(), "TkelSecManEditor");
  EXPECT_EQ(GetComponentEditor(*formPolicy, designer)->ClassName(), "TkelFormPolicyEditor");
  EXPECT_EQ(GetComponentEditor(*dialog, designer)->ClassName(), "TDefaultEditor");
  for (TComponent* c : std::vector<TComponent*>{manager, formPolicy})
    EXPECT_EQ(GetPropertyEditor(designer, {c}, *GetPropInfo(*c, "Version"))->ClassName(), "TVersionEditor");
  EXPECT_EQ(GetPropertyEditor(designer, {formPolicy}, *GetPropInfo(*formPolicy, "Policies"))->ClassName(),
            "TkelIWFormPolicyProperty");
}

TEST_F(RegistrationTest, PaletteHoldsOnePageWithTheThreeDialogsInOrder) {
  std::vector<TPalettePage> pages = PalettePages();
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(pages[0].Name, "Quelvo IW Security");
  std::vector<std::string> classes;
  for (const TClassInfo* c : pages[0].Classes) classes.push_back(c->Name);
  EXPECT_EQ(classes, (std::vector<std::string>{"TkelIWSecurityDlg", "TkelIWFormPolicyDlg", "TkelIWChangePasswordDlg"}));
}
}  // namespace

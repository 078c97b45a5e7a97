// The data-field editor of the bindings' column names: the drop-down list from the binding's data
// set (open or closed, never opened by the list), and the qualifier stripped from what is stored.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "design/uIWSecuReg.h"
#include "designtime/designer.h"
#include "security_fixture.h"

namespace {
class DataFieldPropertyTest : public testing::Test {
 protected:
  // The data-field editor on the property of the selected objects.
  std::unique_ptr<TkelDataFieldProperty> Editor(std::vector<TPersistent*> Selection, const std::string& Prop) {
    return std::make_unique<TkelDataFieldProperty>(Designer, Selection, *GetPropInfo(*Selection.front(), Prop));
  }
  std::vector<std::string> Values(TkelDataFieldProperty& Editor) {
    std::vector<std::string> values;
    Editor.GetValues([&](const std::string& S) { values.push_back(S); });
    return values;
  }

  TSecurityFixture Db;
  TDesigner Designer{Db.Root.get()};
  TkelUserBindary& Users = *Db.Manager->UserBindary();
};

TEST_F(DataFieldPropertyTest, StoresTheTextAfterTheFirstDotOnly) {
  const std::pair<const char*, const char*> cases[] = {
      {"Users.UserName", "UserName"}, {"a.b.c", "b.c"}, {".Name", "Name"}, {"Name.", ""}, {"Login", "Login"},
  };
  auto editor = Editor({&Users}, "UserNameField");
  for (const auto& [typed, stored] : cases) {
    editor->SetValue(typed);
    EXPECT_EQ(Users.UserNameField(), stored) << typed;
    EXPECT_EQ(editor->GetValue(), stored);
  }
  EXPECT_TRUE(Designer.IsModified());
}

TEST_F(DataFieldPropertyTest, ListsTheFieldsOfAClosedTableInColumnOrderWithoutOpeningIt) {
  Db.Connection->ExecuteScript("CREATE TABLE People (Name TEXT, Id INTEGER, Age INTEGER)");
  auto* people = new TSQLiteTable(Db.Root.get());
  people->SetConnection(Db.Connection);
  auto* source = new TDataSource(Db.Root.get());
  source->SetDataSet(people);
  Users.SetDataSource(source);
  auto editor = Editor({&Users}, "FullNameField");
  // No table named yet: nothing to list.
  EXPECT_TRUE(Values(*editor).empty());
  people->SetTableName("People");
  EXPECT_EQ(Values(*editor), (std::vector<std::string>{"Name", "Id", "Age"}));
  EXPECT_FALSE(people->Active());
  people->Open();
  EXPECT_EQ(Values(*editor), (std::vector<std::string>{"Name", "Id", "Age"}));
  EXPECT_TRUE(people->Active());
  // The inspector sorts the list; the editor asks for exactly that and lets any text be typed.
  EXPECT_EQ(editor->GetAttributes(), (TPropertyAttributes{paValueList, paMultiSelect, paSortList}));
}

TEST_F(DataFieldPropertyTest, WithoutADataSourceOrDataSetTheListIsEmptyAndTypedTextIsStillStored) {
  TkelUserAccessBindary& permissions = *Users.UserPermissions();
  permissions.SetDataSource(nullptr);
  auto editor = Editor({&permissions}, "PermissionField");
  EXPECT_TRUE(Values(*editor).empty());
  editor->SetValue("UserPermissions.Right");
  EXPECT_EQ(permissions.PermissionField(), "Right");
  Db.dsUserPermissions->SetDataSet(nullptr);
  permissions.SetDataSource(Db.dsUserPermissions);
  TStringList list{"kept"};
  editor->GetValueList(list);
  EXPECT_EQ(list.Items(), std::vector<std::string>{"kept"});
}

TEST_F(DataFieldPropertyTest, SeveralBindingsListTheFirstOnesFieldsAndAllTakeTheStoredText) {
  TkelGroupMembershipBindary& members = *Db.Manager->GroupBindary()->GroupMembershipBindary();
  TkelUserAccessBindary& permissions = *Users.UserPermissions();
  auto editor = Editor({&members, &permissions, &Users}, "UserNameField");
  TStringList expected;
  Db.GroupMembers->GetFieldNames(expected);
  EXPECT_EQ(Values(*editor), expected.Items());
  editor->SetValue("m.Member");
  EXPECT_EQ(members.UserNameField(), "Member");
  EXPECT_EQ(permissions.UserNameField(), "Member");
  EXPECT_EQ(Users.UserNameField(), "Member");
  EXPECT_TRUE(editor->AllEqual());
}

TEST_F(DataFieldPropertyTest, AnObjectThatIsNoBindingHasNoList) {
  auto editor = std::make_unique<TkelDataFieldProperty>(Designer, std::vector<TPersistent*>{Db.Connection},
                                                        *GetPropInfo(*Db.Connection, "DatabaseName"));
  EXPECT_TRUE(Values(*editor).empty());
}
}  // namespace

// TkelIWSecurityDlg: Execute's checks and hand-over, its events, its reference to the security
// manager, and its published properties.
#include <gtest/gtest.h>

#include "error_of.h"
#include "sec_dlg_fixture.h"
#include "web/engine/internal_files.h"
#include "rtl/resources.h"
#include "core_interface/security_manager.h"
#include "rtl/stream.h"
#include "rtl/typinfo.h"

namespace {
const TSecurityRows kRows{.Users = {{"alice"}, {"bob"}},
                          .UserPermissions = {{"alice", "Reports"}},
                          .Groups = {{"Staff"}},
                          .GroupPermissions = {{"Staff", "Reports"}},
                          .Members = {{"bob", "Staff"}},
                          .Permissions = {{"Reports"}, {"Export"}}};

std::vector<TSQLiteTable*> Tables(const TSecurityFixture& Db) {
  return {Db.Users, Db.UserPermissions, Db.Groups, Db.GroupPermissions, Db.GroupMembers, Db.Permissions};
}

TEST(SecurityDlgExecute, WithoutSecurityManagerRaisesAndCreatesNoPage) {
  TSecDlgSession s;
  s.Dialog->SetSecurityManager(nullptr);
  EXPECT_EQ(ErrorOf([&] { s.Dialog->Execute(); }), "You must specify a Security Controller");
  EXPECT_EQ(s.Session.App().FormCount(), 0);
}

// Each binding in turn loses its data source, or its data source loses its data set; the first
// missing one in check order is reported before any page exists or any data set opens.
TEST(SecurityDlgExecute, MissingDataSourceOrDataSetIsReportedBeforeAnyPage) {
  const std::vector<std::string> paths{"UserBindary",
                                       "UserBindary.UserPermissions",
                                       "GroupBindary",
                                       "GroupBindary.GroupPermissions",
                                       "GroupBindary.GroupMembershipBindary",
                                       "PermissionBindary"};
  auto binding = [](TSecurityFixture& db, std::size_t i) -> TkelBindary* {
    TkelSecurityManager& m = *db.Manager;
    const std::vector<TkelBindary*> all{m.UserBindary(),
                                        m.UserBindary()->UserPermissions(),
                                        m.GroupBindary(),
                                        m.GroupBindary()->GroupPermissions(),
                                        m.GroupBindary()->GroupMembershipBindary(),
                                        m.PermissionBindary()};
    return all[i];
  };
  for (std::size_t i = 0; i < paths.size(); ++i) {
    for (bool noSource : {true, false}) {
      SCOPED_TRACE(paths[i] + (noSource ? " without data source" : " without data set"));
      TSecDlgSession s(kRows);
      // A later binding missing too is not the one reported.
      if (i + 1 < paths.size()) binding(s.Db, i + 1)->SetDataSource(nullptr);
      if (noSource) binding(s.Db, i)->SetDataSource(nullptr);
      else binding(s.Db, i)->DataSource()->SetDataSet(nullptr);
      const std::string expected = noSource
                                       ? "You must specify a DataSource for the SecurityManager's " + paths[i] + "."
                                       : "You must specify a DataSet for the DataSource of the SecurityManager's " +
                                             paths[i] + ".";
      EXPECT_EQ(ErrorOf([&] { s.Dialog->Execute(); }), expected);
      EXPECT_EQ(s.Session.App().FormCount(), 0);
      for (TSQLiteTable* table : Tables(s.Db)) EXPECT_FALSE(table->Active()) << table->Name();
    }
  }
}

TEST(SecurityDlgExecute, OpensTheDataSetsAndHandsOverCaptionsSwitchesAndManager) {
  TSecDlgSession s(kRows);
  TkelIWSecurityDlg& d = *s.Dialog;
  d.FormCaption = "Rights <admin>";
  d.UsersCaption = "People";
  d.GroupsCaption = "Teams";
  d.MembershipCaption = "Who is where";
  d.CanDeleteUser = false;
  d.CanEditGroup = false;
  EXPECT_FALSE(d.Execute());
  TIWSecDlgForm& page = *As<TIWSecDlgForm>(s.Session.ActiveForm());
  for (TSQLiteTable* table : Tables(s.Db)) EXPECT_TRUE(table->Active()) << table->Name();
  EXPECT_EQ(&page.SecurityManager(), s.Db.Manager);
  EXPECT_EQ(page.Title, "Rights <admin>");
  EXPECT_EQ(page.IWTabControl1Page0->Title(), "People");
  EXPECT_EQ(page.IWTabControl1Page1->Title(), "Teams");
  EXPECT_EQ(page.IWTabControl1Page2->Title(), "Who is where");
  EXPECT_TRUE(page.IWTabControl1Page1->Visible() && page.IWTabControl1Page2->Visible());
  EXPECT_EQ(page.tabPermissions->ActivePage(), 0);
  EXPECT_FALSE(page.TreesFilled());
  for (const TIWTreeView* tree : {page.tvUsers, page.tvPermissions, page.tvGroups, page.tvPermGroups,
                                  page.tvGroupMembers, page.tvUserMembers})
    EXPECT_EQ(page.SelectionIndex(*tree), -1) << tree->Name();
  const TSecDlgSwitches& sw = page.Switches();
  EXPECT_TRUE(sw.CanAddUser && sw.CanEditUser && sw.CanAddGroup && sw.CanDeleteGroup);
  EXPECT_FALSE(sw.CanDeleteUser || sw.CanEditGroup);
  EXPECT_FALSE(page.btRemove->Enabled());
  EXPECT_FALSE(page.btEditGroup->Enabled());
  EXPECT_TRUE(page.btAddUser->Enabled() && page.btEditUser->Enabled() && page.btRemoveGroup->Enabled());

  const std::string html = s.Render();
  EXPECT_NE(html.find("<title>Rights &lt;admin&gt;</title>"), std::string::npos);
  EXPECT_NE(html.find(">People</span>"), std::string::npos);
  EXPECT_NE(html.find(">Who is where</span>"), std::string::npos);
  // The page's images are served under their URLs.
  for (const auto& [resource, url] : {std::pair{"IW_GFX_user", "/files/user.gif"},
                                      std::pair{"IW_GFX_groups", "/files/groups.gif"},
                                      std::pair{"IW_GFX_permission", "/files/permission.gif"},
                                      std::pair{"IW_GFX_userpermission", "/files/userpermission.gif"}}) {
    const auto file = FindInternalFile(url);
    ASSERT_TRUE(file.has_value()) << url;
    EXPECT_EQ(file->Bytes, FindResource(resource).value()) << url;
    EXPECT_EQ(file->ContentType, "image/gif");
  }
  // Changing the dialog afterwards leaves the page shown as it is.
  d.UsersCaption = "Later";
  d.CanDeleteUser = true;
  EXPECT_EQ(page.IWTabControl1Page0->Title(), "People");
  EXPECT_FALSE(page.Switches().CanDeleteUser);
}

// The data sets open in the manager's binding order, users, user permissions, groups, ...,
// permissions: of two that cannot be opened, the earlier one's is the one reported.
TEST(SecurityDlgExecute, DataSetThatCannotBeOpenedDiscardsThePage) {
  TSecDlgSession s(kRows);
  s.Db.Permissions->SetTableName("no_permissions");
  s.Db.GroupPermissions->SetTableName("no_group_permissions");
  const std::string error = ErrorOf([&] { s.Dialog->Execute(); });
  EXPECT_NE(error.find("no_group_permissions"), std::string::npos) << error;
  EXPECT_EQ(s.Session.ActiveForm(), nullptr);
  s.Session.App().FreeReleasedForms();
  EXPECT_EQ(s.Session.App().FormCount(), 0);
}

// The page reports through the dialog's Trigger methods; the application's handlers get the
// dialog as sender and the name unchanged, and an event without a handler raises nothing.
TEST(SecurityDlgEvents, ReachTheApplicationWithTheDialogAsSender) {
  TSecDlgSession s(kRows);
  std::vector<std::string> heard;
  auto record = [&](const std::string& event) {
    return [&, event](TObject* sender, const std::string& name) {
      heard.push_back(event + " " + name + (sender == s.Dialog ? " from dialog" : " from elsewhere"));
    };
  };
  s.Dialog->OnUserAdded = record("UserAdded");
  s.Dialog->OnUserDeleted = record("UserDeleted");
  s.Dialog->OnUserEdited = record("UserEdited");
  s.Dialog->OnGroupAdded = record("GroupAdded");
  s.Dialog->OnGroupEdited = record("GroupEdited");
  TIWSecDlgForm& page = s.Execute();
  s.Render();
  page.SetUserState(userAdd);
  page.RefreshFromUserSubForm(nullptr, "carol");
  page.SetUserState(userEdit);
  page.RefreshFromUserSubForm(nullptr, "alice");
  page.Handlers().UserDeleted(&page, "bob <x>");
  page.SetGroupState(groupAdd);
  page.RefreshFromGroupSubForm(nullptr, "Ops");
  page.SetGroupState(groupEdit);
  page.RefreshFromGroupSubForm(nullptr, "Staff");
  page.Handlers().GroupDeleted(&page, "Staff");  // OnGroupDeleted has no handler
  EXPECT_EQ(heard, (std::vector<std::string>{"UserAdded carol from dialog", "UserEdited alice from dialog",
                                             "UserDeleted bob <x> from dialog", "GroupAdded Ops from dialog",
                                             "GroupEdited Staff from dialog"}));

  // A page that outlives its dialog raises nothing.
  delete s.Dialog;
  page.SetUserState(userAdd);
  page.RefreshFromUserSubForm(nullptr, "dave");
  EXPECT_EQ(heard.size(), 5u);
}

TEST(SecurityDlgManager, RemovingTheManagerClearsTheReferencesOfDialogAndPage) {
  TSecDlgSession s(kRows);
  TkelIWSecurityDlg dialog(nullptr);  // not a sibling: its guarded reference reads null all the same
  dialog.SetSecurityManager(s.Db.Manager);
  dialog.Execute();
  TIWSecDlgForm& page = *As<TIWSecDlgForm>(s.Session.ActiveForm());
  s.Render();
  delete s.Db.Manager;
  EXPECT_EQ(dialog.SecurityManager(), nullptr);
  EXPECT_EQ(s.Dialog->SecurityManager(), nullptr);
  EXPECT_EQ(ErrorOf([&] { dialog.Execute(); }), "You must specify a Security Controller");
  EXPECT_EQ(ErrorOf([&] { page.RefreshUsers(); }), "You must specify a Security Controller");
  s.Render();  // the page still renders what it has
}

TEST(SecurityDlgExecute, TwoCallsGiveTwoIndependentPages) {
  TSecDlgSession s(kRows);
  TIWSecDlgForm& first = s.Execute();
  s.Render();
  ASSERT_EQ(s.Session.ClickItem("tvUsers", 1), TEventOutcome::Ran);
  TIWSecDlgForm& second = s.Execute();
  ASSERT_NE(&first, &second);
  s.Render();
  ASSERT_EQ(s.Session.ClickItem("tvUsers", 2), TEventOutcome::Ran);
  EXPECT_EQ(first.SelectionIndex(*first.tvUsers), 1);
  EXPECT_EQ(second.SelectionIndex(*second.tvUsers), 2);
  // Closing the second brings back the first, with its own selection.
  ASSERT_EQ(s.Session.Click("btClose"), TEventOutcome::Ran);
  EXPECT_EQ(s.Session.ActiveForm(), &first);
  EXPECT_EQ(s.Session.App().FormCount(), 1);
  EXPECT_EQ(RenderedItem(s.Render(), "tvUsers1").Style, "color:#FFFFFF;");
}

TEST(SecurityDlgClose, EachCloseButtonReturnsToThePageBefore) {
  for (const char* button : {"btClose", "btCloseGroup", "btCloseMembers"}) {
    SCOPED_TRACE(button);
    TSecDlgSession s(kRows);
    s.Execute();
    s.Render();
    EXPECT_EQ(s.Session.Click(button), TEventOutcome::Ran);
    EXPECT_EQ(s.Session.ActiveForm(), nullptr);
    EXPECT_EQ(s.Session.App().FormCount(), 0);
    for (TSQLiteTable* table : Tables(s.Db)) EXPECT_TRUE(table->Active()) << table->Name();
  }
}

TEST(SecurityDlgProperties, PublishedInOrderWithTheirStreamingDefaults) {
  std::vector<std::string> names;
  for (const TPropInfo& p : TkelIWSecurityDlg::StaticClassInfo().Properties) names.push_back(p.Name);
  EXPECT_EQ(names, (std::vector<std::string>{"Tag", "CanAddUser", "CanDeleteUser", "CanEditUser", "CanAddGroup",
                                             "CanDeleteGroup", "CanEditGroup", "FormCaption", "UsersCaption",
                                             "GroupsCaption", "MembershipCaption", "ShowGroups", "SecurityManager",
                                             "OnUserAdded", "OnUserDeleted", "OnUserEdited", "OnGroupAdded",
                                             "OnGroupDeleted", "OnGroupEdited"}));
  TkelIWSecurityDlg dialog(nullptr);
  dialog.SetName("SecurityDlg");
  // Switches are stored only when off; the captions always.
  EXPECT_EQ(WriteComponentText(dialog),
            "object SecurityDlg: TkelIWSecurityDlg\n"
            "  FormCaption = 'Security Settings'\n"
            "  UsersCaption = 'Users'\n"
            "  GroupsCaption = 'Groups'\n"
            "  MembershipCaption = 'Membership'\n"
            "end\n");
  dialog.CanEditGroup = false;
  dialog.ShowGroups = false;
  const std::string text = WriteComponentText(dialog);
  EXPECT_NE(text.find("  CanEditGroup = False\n"), std::string::npos) << text;
  EXPECT_NE(text.find("  ShowGroups = False\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("CanAddUser"), std::string::npos) << text;
}

// A dialog read from a stored layout with ShowGroups = False: only the Users tab is rendered,
// the hidden pages' trees are filled all the same, and their controls take no events.
TEST(SecurityDlgShowGroups, FalseInTheLayoutShowsOnlyTheUsersTab) {
  TSecDlgSession s(kRows);
  std::unique_ptr<TComponent> host(CreateComponentFromText(
      "object Host: TComponent\n"
      "  object StoredDlg: TkelIWSecurityDlg\n"
      "    ShowGroups = False\n"
      "    CanAddGroup = False\n"
      "    UsersCaption = 'Accounts'\n"
      "  end\n"
      "end\n",
      nullptr));
  auto* dialog = As<TkelIWSecurityDlg>(host->FindComponent("StoredDlg"));
  ASSERT_NE(dialog, nullptr);
  EXPECT_FALSE(dialog->ShowGroups);
  EXPECT_EQ(dialog->FormCaption, "Security Settings");
  dialog->SetSecurityManager(s.Db.Manager);
  dialog->Execute();
  TIWSecDlgForm& page = *As<TIWSecDlgForm>(s.Session.ActiveForm());
  const std::string html = s.Render();
  EXPECT_TRUE(HasElement(html, "IWTabControl1Page0_tab"));
  EXPECT_NE(html.find(">Accounts</span>"), std::string::npos);
  for (const char* hidden : {"IWTabControl1Page1_tab", "IWTabControl1Page2_tab", "IWTabControl1Page1",
                             "IWTabControl1Page2", "tvGroups", "tvGroupMembers", "btAddGroup", "btRemoveMembers"})
    EXPECT_FALSE(HasElement(html, hidden)) << hidden;
  EXPECT_EQ(Outline(*page.tvGroups), (std::vector<std::string>{"Staff", "Staff/Reports"}));
  EXPECT_EQ(Outline(*page.tvGroupMembers), (std::vector<std::string>{"Staff", "Staff/bob"}));
  EXPECT_EQ(s.Session.ClickItem("tvGroups", 0), TEventOutcome::Ignored);
  EXPECT_EQ(s.Session.Click("btCloseGroup"), TEventOutcome::Ignored);
  EXPECT_EQ(page.SelectionIndex(*page.tvGroups), -1);
  EXPECT_EQ(s.Session.ActiveForm(), &page);
}
}  // namespace

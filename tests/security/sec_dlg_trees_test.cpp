// Filling the six trees of the security settings page: order, matching, names, plain texts,
// images and captions, and when the trees are rebuilt.
#include <gtest/gtest.h>

#include "sec_dlg_fixture.h"
#include "security/tree_items.h"

namespace {
using TLines = std::vector<std::string>;

TEST(SecDlgFill, FirstRenderingMakesEveryItemWithNameTextAndImages) {
  TSecDlgSession s({.Users = {{"alice"}, {"bob"}},
                    .UserPermissions = {{"alice", "Reports"}, {"alice", "Export"}},
                    .Groups = {{"Staff"}, {"Ops"}},
                    .GroupPermissions = {{"Ops", "Export"}},
                    .Members = {{"bob", "Staff"}, {"alice", "Ops"}, {"bob", "Ops"}},
                    .Permissions = {{"Reports"}, {"Export"}}});
  TIWSecDlgForm& page = s.Execute();
  s.Render();
  EXPECT_TRUE(page.TreesFilled());
  const std::string user = "/files/user.gif", group = "/files/groups.gif", perm = "/files/permission.gif";
  // Users and their permissions interleave: the second user's index is one plus the first's count.
  EXPECT_EQ(Describe(*page.tvUsers), (TLines{"tvUsers0|alice|" + user + "|" + user + "|" + user,
                                             "tvUsers1|Reports|" + perm + "||", "tvUsers2|Export|" + perm + "||",
                                             "tvUsers3|bob|" + user + "|" + user + "|" + user}));
  EXPECT_EQ(Describe(*page.tvUserMembers), (TLines{"tvUserMembers0|alice|" + user + "||",
                                                   "tvUserMembers1|bob|" + user + "||"}));
  EXPECT_EQ(Describe(*page.tvGroups), (TLines{"tvGroups0|Staff|" + group + "|" + group + "|" + group,
                                              "tvGroups1|Ops|" + group + "|" + group + "|" + group,
                                              "tvGroups2|Export|" + perm + "||"}));
  EXPECT_EQ(page.tvGroups->Items()[2]->Parent(), page.tvGroups->Items()[1]);
  // All groups first, then the members group by group in the order of tvUserMembers.
  EXPECT_EQ(Describe(*page.tvGroupMembers),
            (TLines{"tvGroupMembers0|Staff|" + group + "|" + group + "|" + group,
                    "tvGroupMembers1|Ops|" + group + "|" + group + "|" + group, "tvGroupMembers2|bob|" + user + "||",
                    "tvGroupMembers3|alice|" + user + "||", "tvGroupMembers4|bob|" + user + "||"}));
  EXPECT_EQ(Outline(*page.tvGroupMembers), (TLines{"Staff", "Ops", "Staff/bob", "Ops/alice", "Ops/bob"}));
  EXPECT_EQ(Describe(*page.tvPermissions), (TLines{"tvPermissions0|Reports|" + perm + "||",
                                                   "tvPermissions1|Export|" + perm + "||"}));
  EXPECT_EQ(Describe(*page.tvPermGroups), (TLines{"tvPermGroups0|Reports|" + perm + "||",
                                                  "tvPermGroups1|Export|" + perm + "||"}));
  EXPECT_FALSE(page.tvPermGroups->IndentChildren());
  EXPECT_TRUE(page.tvUsers->IndentChildren());
}

// Rows the default schema refuses, in a table without keys: names matched exactly, duplicates
// kept, no sorting or merging, unmatched assignments shown nowhere.
TEST(SecDlgFill, FollowsRowOrderMatchesExactlyAndKeepsDuplicates) {
  TLooseDatabase loose;
  TSecDlgSession s({.Users = {{"Zed"}, {"Alice"}, {"Zed"}},
                    .UserPermissions = {{"alice", "lower"}, {"Zed", "Z1"}, {"ghost", "G"}, {"Alice ", "space"},
                                        {"Alice", "A1"}, {"Zed", "Z2"}},
                    .Groups = {{"Team"}, {"team"}},
                    .GroupPermissions = {{"TEAM", "upper"}, {"team", "T1"}, {"team", "T1"}},
                    .Members = {{"Zed", "team"}, {"Alice", "Team"}, {"zed", "Team"}, {"Zed", "Team"}},
                    .Permissions = {{"Z1"}, {"A1"}, {"Z1"}}},
                   loose.File.Path());
  TIWSecDlgForm& page = s.Execute();
  s.Render();
  EXPECT_EQ(Outline(*page.tvUsers), (TLines{"Zed", "Zed/Z1", "Zed/Z2", "Alice", "Alice/A1", "Zed", "Zed/Z1", "Zed/Z2"}));
  EXPECT_EQ(Outline(*page.tvUserMembers), (TLines{"Zed", "Alice", "Zed"}));
  EXPECT_EQ(Outline(*page.tvGroups), (TLines{"Team", "team", "team/T1", "team/T1"}));
  EXPECT_EQ(Outline(*page.tvGroupMembers),
            (TLines{"Team", "team", "Team/Zed", "Team/Alice", "Team/Zed", "team/Zed", "team/Zed"}));
  EXPECT_EQ(Outline(*page.tvPermissions), (TLines{"Z1", "A1", "Z1"}));
  EXPECT_EQ(Outline(*page.tvPermGroups), (TLines{"Z1", "A1", "Z1"}));
  // Item names follow the flat index, duplicates included.
  EXPECT_EQ(page.tvUsers->Items()[5]->Name(), "tvUsers5");
}

TEST(SecDlgFill, EmptyDataSetsGiveEmptyTrees) {
  TSecDlgSession s;
  TIWSecDlgForm& page = s.Execute();
  s.Render();
  for (const TIWTreeView* tree : {page.tvUsers, page.tvPermissions, page.tvGroups, page.tvPermGroups,
                                  page.tvGroupMembers, page.tvUserMembers})
    EXPECT_EQ(tree->Items().Count(), 0) << tree->Name();
  EXPECT_TRUE(page.TreesFilled());
}

// Every plain text is escaped once when its caption is made, so names show literally.
TEST(SecDlgFill, CaptionsShowMarkupInNamesLiterally) {
  TSecDlgSession s({.Users = {{"<script>alert(1)</script>"}, {"bob <admin>"}},
                    .UserPermissions = {{"bob <admin>", "Export <all> & more"}},
                    .Groups = {{"R&D <lab>"}},
                    .Members = {{"bob <admin>", "R&D <lab>"}},
                    .Permissions = {{"Export <all> & more"}}});
  TIWSecDlgForm& page = s.Execute();
  const std::string html = s.Render();
  EXPECT_EQ(html.find("<script>alert"), std::string::npos);
  EXPECT_EQ(RenderedItem(html, "tvUsers0").Caption, "&lt;script&gt;alert(1)&lt;/script&gt;");
  EXPECT_EQ(RenderedItem(html, "tvUsers1").Caption, "bob &lt;admin&gt;");
  EXPECT_EQ(RenderedItem(html, "tvUsers2").Caption, "Export &lt;all&gt; &amp; more");
  EXPECT_EQ(RenderedItem(html, "tvGroupMembers1").Caption, "bob &lt;admin&gt;");
  EXPECT_EQ(RenderedItem(html, "tvPermGroups0").Caption, "Export &lt;all&gt; &amp; more");
  EXPECT_EQ(ItemPlainText(*page.tvGroups->Items()[0]), "R&D <lab>");
  // The membership lookup used the plain texts, not the captions.
  EXPECT_EQ(Outline(*page.tvGroupMembers), (TLines{"R&D <lab>", "R&D <lab>/bob <admin>"}));

  // The dialog's own RefreshUsers escapes likewise, and makes no names or images.
  s.Dialog->RefreshUsers(page);
  EXPECT_EQ(Outline(*page.tvUsers), (TLines{"<script>alert(1)</script>", "bob <admin>", "bob <admin>/Export <all> & more"}));
  EXPECT_EQ(Describe(*page.tvUsers), (TLines{"|<script>alert(1)</script>|||", "|bob <admin>|||",
                                             "|Export <all> & more|||"}));
  EXPECT_EQ(Describe(*page.tvUserMembers), (TLines{"|<script>alert(1)</script>|||", "|bob <admin>|||"}));
  EXPECT_EQ(page.tvUsers->Items()[0]->Caption(), "&lt;script&gt;alert(1)&lt;/script&gt;");
  EXPECT_EQ(s.Render().find("<script>alert"), std::string::npos);
}

TEST(SecDlgFill, DialogRefreshUsersLeavesTheSelectionIndices) {
  TSecDlgSession s({.Users = {{"alice"}, {"bob"}}, .Permissions = {{"Reports"}}});
  TIWSecDlgForm& page = s.Execute();
  s.Render();
  ASSERT_EQ(s.Session.ClickItem("tvUsers", 1), TEventOutcome::Ran);
  s.Db.Insert({.Users = {{"carol"}}});
  s.Dialog->RefreshUsers(page);
  EXPECT_EQ(Outline(*page.tvUsers), (TLines{"alice", "bob", "carol"}));
  EXPECT_EQ(page.SelectionIndex(*page.tvUsers), 1);
  EXPECT_EQ(page.tvUsers->Selected(), nullptr);
}

// Later renderings keep the trees; a report from an edit page rebuilds users, groups and
// memberships with plain captions, keeping the selection indices, and the buttons follow them.
TEST(SecDlgFill, OnlyTheFirstRenderingFillsAndReportsRebuild) {
  TSecDlgSession s({.Users = {{"alice"}, {"bob"}},
                    .Groups = {{"Staff"}},
                    .Members = {{"bob", "Staff"}},
                    .Permissions = {{"Reports"}}});
  TIWSecDlgForm& page = s.Execute();
  s.Render();
  ASSERT_EQ(s.Session.ClickItem("tvUsers", 0), TEventOutcome::Ran);
  ASSERT_EQ(s.Session.ClickItem("tvPermissions", 0), TEventOutcome::Ran);
  s.Db.Insert({.Users = {{"carol"}}, .UserPermissions = {{"alice", "Reports"}}, .Members = {{"alice", "Staff"}}});
  s.Render();
  EXPECT_EQ(Outline(*page.tvUsers), (TLines{"alice", "bob"}));

  page.SetUserState(userEdit);
  page.RefreshFromUserSubForm(nullptr, "alice");
  EXPECT_EQ(Outline(*page.tvUsers), (TLines{"alice", "alice/Reports", "bob", "carol"}));
  EXPECT_EQ(Outline(*page.tvUserMembers), (TLines{"alice", "bob", "carol"}));
  EXPECT_EQ(Outline(*page.tvGroupMembers), (TLines{"Staff", "Staff/alice", "Staff/bob"}));
  // tvPermissions is not rebuilt: its highlight stays.
  EXPECT_EQ(page.tvPermissions->Items()[0]->Caption(), HighlightCaption("Reports"));
  EXPECT_EQ(page.tvUsers->Items()[0]->Caption(), "alice");
  EXPECT_EQ(page.SelectionIndex(*page.tvUsers), 0);
  const std::string html = s.Render();
  EXPECT_EQ(RenderedItem(html, "tvUsers0").Style, "");
  EXPECT_TRUE(EnabledButtons(html).contains("btRemove"));
  EXPECT_TRUE(EnabledButtons(html).contains("btAddPermisson"));
}

TEST(SecDlgFill, FailedFirstFillIsRetriedFromTheStart) {
  TSecDlgSession s({.Users = {{"alice"}}, .Groups = {{"Staff"}}});
  s.Db.Manager->GroupBindary()->SetGroupNameField("Nope");
  TIWSecDlgForm& page = s.Execute();
  EXPECT_NE(s.Render().find("Field &#39;Nope&#39; not found"), std::string::npos);
  EXPECT_FALSE(page.TreesFilled());
  EXPECT_EQ(Outline(*page.tvUsers), (TLines{"alice"}));  // what was built before the error
  s.Db.Manager->GroupBindary()->SetGroupNameField("GroupName");
  s.Render();
  EXPECT_TRUE(page.TreesFilled());
  EXPECT_EQ(Outline(*page.tvGroups), (TLines{"Staff"}));
  EXPECT_EQ(Outline(*page.tvUsers), (TLines{"alice"}));
}
// The columns are read as the rows are: a misnamed column of an empty data set raises nothing,
// and an error keeps the items built before it.
TEST(SecDlgFill, ColumnsAreReadRowByRowAndAnErrorKeepsWhatWasBuilt) {
  const auto misname = [](TkelSecurityManager& m) {
    m.UserBindary()->SetUserNameField("NoUser");
    m.UserBindary()->UserPermissions()->SetPermissionField("NoPermission");
    m.GroupBindary()->GroupPermissions()->SetGroupNameField("NoGroup");
    m.PermissionBindary()->SetKeyField("NoKey");
    m.GroupBindary()->GroupMembershipBindary()->SetUserNameField("NoMember");
  };
  {
    TSecDlgSession s({.Groups = {{"Staff"}}});
    misname(*s.Db.Manager);
    TIWSecDlgForm& page = s.Execute();
    EXPECT_EQ(s.Render().find("not found"), std::string::npos);
    EXPECT_TRUE(page.TreesFilled());
    EXPECT_EQ(Outline(*page.tvGroups), (TLines{"Staff"}));
    EXPECT_EQ(Outline(*page.tvGroupMembers), (TLines{"Staff"}));
  }
  TSecDlgSession s({.Users = {{"alice"}, {"bob"}}, .UserPermissions = {{"bob", "Reports"}}});
  s.Db.Manager->UserBindary()->UserPermissions()->SetPermissionField("NoPermission");
  TIWSecDlgForm& page = s.Execute();
  EXPECT_NE(s.Render().find("Field &#39;NoPermission&#39; not found"), std::string::npos);
  EXPECT_FALSE(page.TreesFilled());
  EXPECT_EQ(Outline(*page.tvUsers), (TLines{"alice", "bob"}));
  EXPECT_EQ(Outline(*page.tvUserMembers), (TLines{"alice", "bob"}));
}
// A form policy and a plain permission of the same name are told apart by a screen reader: the
// policy's item says whose form it governs, also after it was selected and left again; the text
// shown and used for lookups stays the name.
TEST(SecDlgFill, APolicyAndAPermissionOfTheSameNameHaveDifferentAccessibleNames) {
  TSecDlgSession s({.Users = {{"alice"}}, .Permissions = {{"Reports"}, {"Reports", "edName", "frmOrders", 1}}});
  TIWSecDlgForm& page = s.Execute();
  s.Render();
  const std::string note = "<span class=\"kel-sr\">, form policy of frmOrders</span>";
  for (TIWTreeView* tree : {page.tvPermissions, page.tvPermGroups}) {
    const std::string name = tree->Name();
    ASSERT_EQ(tree->Items().Count(), 2) << name;
    EXPECT_EQ(ItemPlainText(*tree->Items()[1]), "Reports") << name;
    EXPECT_EQ(RenderedItem(s.Render(), name + "0").Caption, "Reports") << name;
    EXPECT_EQ(RenderedItem(s.Render(), name + "1").Caption, "Reports" + note) << name;
  }
  s.Session.ClickItem("tvPermissions", 1);
  EXPECT_NE(RenderedItem(s.Render(), "tvPermissions1").Caption.find("Reports" + note), std::string::npos) << "selected";
  s.Session.ClickItem("tvPermissions", 0);
  EXPECT_EQ(RenderedItem(s.Render(), "tvPermissions1").Caption, "Reports" + note) << "left again";
}
}  // namespace

// The edit-user and edit-group pages, opened from the security settings page as a browser opens
// them: their layouts, what they show of the record, the password and verify boxes, the enabled
// check box on boolean and integer columns, refused posts and Cancel.
#include <gtest/gtest.h>

#include "actions_session.h"
#include "rtl/datetime.h"
#include "rtl/typinfo.h"

namespace {

// One control of a layout: class, enclosing container, position, tab order (-1: none), caption
// (or image URL) and data source ("" for none).
struct TPlaced {
  const char* Name;
  const char* Class;
  const char* Parent;
  int Left, Top, Width, Height, TabOrder;
  const char* Caption;
  const char* DataSource;
};

std::string TextProp(const TObject& Object, const char* Name) {
  const TPropInfo* prop = GetPropInfo(Object, Name);
  return prop != nullptr ? std::get<std::string>(prop->GetValue(Object)) : std::string();
}

void ExpectLayout(const TIWAppForm& Page, const std::vector<TPlaced>& Controls) {
  for (const TPlaced& want : Controls) {
    SCOPED_TRACE(want.Name);
    const auto* control = dynamic_cast<const TIWControl*>(Page.FindComponent(want.Name));
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->ClassName(), want.Class);
    const auto* parent = dynamic_cast<const TComponent*>(control->Parent());
    ASSERT_NE(parent, nullptr);
    EXPECT_EQ(parent->Name(), want.Parent);
    EXPECT_EQ((std::vector<int>{control->Left(), control->Top(), control->Width(), control->Height(), control->TabOrder()}),
              (std::vector<int>{want.Left, want.Top, want.Width, want.Height, want.TabOrder}));
    const std::string caption = control->ClassName() == "TIWImageFile" ? TextProp(*control, "URL")
                                                                      : TextProp(*control, "Caption");
    EXPECT_EQ(caption, want.Caption);
    const TPropInfo* source = GetPropInfo(*control, "DataSource");
    const TComponent* bound = source != nullptr ? source->GetComponent(*control) : nullptr;
    EXPECT_EQ(bound != nullptr ? bound->Name() : std::string(), want.DataSource);
  }
}

// Header and body regions: solid border of width 1, the header coloured #D5E4F8.
void ExpectFrame(const TIWAppForm& Page, int Width) {
  for (const char* name : {"IWRegion2", "IWRegion1"}) {
    const auto* region = As<TIWRegion>(Page.FindComponent(name));
    EXPECT_EQ(region->BorderWidth(), 1) << name;
    EXPECT_EQ(region->Width(), Width) << name;
  }
  EXPECT_EQ(As<TIWRegion>(Page.FindComponent("IWRegion2"))->Color(), ColorFromRGB(0xD5, 0xE4, 0xF8));
  EXPECT_EQ(As<TIWRegion>(Page.FindComponent("IWRegion1"))->Color(), clNone);
  EXPECT_TRUE(Page.LockUntilLoaded && Page.LockOnSubmit && Page.ShowHint);
}

TEST(EditPages, EditUserLayoutPlacesEveryControlWithItsTabOrderCaptionAndSource) {
  TActionsSession s;
  s.Open();
  s.Click("btAddUser");
  const TIWEditUserForm& page = s.Active<TIWEditUserForm>();
  EXPECT_EQ(page.Title, "Edit User");
  EXPECT_EQ(std::make_pair(page.Width, page.Height), std::make_pair(558, 414));
  ExpectFrame(page, 329);
  ExpectLayout(page, {
                         {"IWRegion2", "TIWRegion", "IWEditUserForm", 24, 16, 329, 25, -1, "", ""},
                         {"IWImageFile1", "TIWImageFile", "IWRegion2", 4, 4, 16, 16, -1, "/files/user.gif", ""},
                         {"lbFormPolicy", "TIWLabel", "IWRegion2", 22, 4, 62, 16, -1, "Edit User", ""},
                         {"IWRegion1", "TIWRegion", "IWEditUserForm", 24, 40, 329, 257, -1, "", ""},
                         {"lbUserName", "TIWLabel", "IWRegion1", 16, 16, 69, 16, -1, "User Name", ""},
                         {"edUserName", "TIWDBEdit", "IWRegion1", 120, 16, 191, 21, 2, "", "dsUsers"},
                         {"lbFullName", "TIWLabel", "IWRegion1", 16, 43, 62, 16, -1, "Full Name", ""},
                         {"edFullName", "TIWDBEdit", "IWRegion1", 120, 43, 191, 21, 3, "", "dsUsers"},
                         {"lbPassword", "TIWLabel", "IWRegion1", 16, 70, 60, 16, -1, "Password", ""},
                         {"edPassword", "TIWDBEdit", "IWRegion1", 120, 70, 191, 21, 6, "", "dsUsers"},
                         {"lbVerify", "TIWLabel", "IWRegion1", 16, 97, 101, 16, -1, "Verify Password", ""},
                         {"edVerify", "TIWEdit", "IWRegion1", 120, 97, 191, 21, 5, "", ""},
                         {"IWLabel1", "TIWLabel", "IWRegion1", 16, 144, 83, 16, -1, "Access Count", ""},
                         {"lbAccessCount", "TIWDBLabel", "IWRegion1", 105, 144, 90, 16, -1, "", "dsUsers"},
                         {"cbEnabled", "TIWDBCheckBox", "IWRegion1", 240, 144, 73, 21, 4, "Enabled", "dsUsers"},
                         {"IWLabel3", "TIWLabel", "IWRegion1", 16, 166, 82, 16, -1, "Created Date", ""},
                         {"lbCreatedDate", "TIWDBLabel", "IWRegion1", 104, 166, 89, 16, -1, "", "dsUsers"},
                         {"IWLabel5", "TIWLabel", "IWRegion1", 16, 188, 72, 16, -1, "Last Access", ""},
                         {"lbLastAccess", "TIWDBLabel", "IWRegion1", 104, 188, 79, 16, -1, "", "dsUsers"},
                         {"cbOK", "TIWButton", "IWRegion1", 129, 216, 88, 25, 0, "OK", ""},
                         {"btCancel", "TIWButton", "IWRegion1", 223, 216, 88, 25, 1, "Cancel", ""},
                     });
  EXPECT_TRUE(page.edPassword->PasswordPrompt && page.edVerify->PasswordPrompt);
  EXPECT_FALSE(page.edUserName->PasswordPrompt || page.edFullName->PasswordPrompt);
  EXPECT_EQ(std::make_pair(page.cbEnabled->ValueChecked, page.cbEnabled->ValueUnchecked),
            std::make_pair(std::string("true"), std::string("false")));
  EXPECT_TRUE(page.lbFormPolicy->Font()->Style.Contains(fsBold));
  EXPECT_EQ(page.lbMessage->Font()->Color, clWebRed);
  EXPECT_TRUE(page.cbOK->OnClick && page.btCancel->OnClick);
}

TEST(EditPages, EditGroupLayoutPlacesEveryControlWithItsTabOrderCaptionAndSource) {
  TActionsSession s;
  s.Open();
  s.Click("btAddGroup");
  const TIWEditGroupForm& page = s.Active<TIWEditGroupForm>();
  EXPECT_EQ(page.Title, "Edit Group");
  EXPECT_EQ(std::make_pair(page.Width, page.Height), std::make_pair(555, 400));
  ExpectFrame(page, 337);
  ExpectLayout(page, {
                         {"IWRegion2", "TIWRegion", "IWEditGroupForm", 24, 16, 337, 25, -1, "", ""},
                         {"IWImageFile1", "TIWImageFile", "IWRegion2", 4, 4, 16, 16, -1, "/files/groups.gif", ""},
                         {"lbFormPolicy", "TIWLabel", "IWRegion2", 22, 4, 72, 16, -1, "Edit Group", ""},
                         {"IWRegion1", "TIWRegion", "IWEditGroupForm", 24, 40, 337, 113, -1, "", ""},
                         {"lbGroupName", "TIWLabel", "IWRegion1", 16, 16, 78, 16, -1, "Group Name", ""},
                         {"edGroupName", "TIWDBEdit", "IWRegion1", 128, 16, 191, 21, 2, "", "dsGroups"},
                         {"lbGroupDescription", "TIWLabel", "IWRegion1", 16, 43, 111, 16, -1, "Group Description", ""},
                         {"edGroupDescription", "TIWDBEdit", "IWRegion1", 128, 43, 191, 21, 3, "", "dsGroups"},
                         {"cbOK", "TIWButton", "IWRegion1", 137, 70, 88, 25, 0, "OK", ""},
                         {"btCancel", "TIWButton", "IWRegion1", 231, 70, 88, 25, 1, "Cancel", ""},
                     });
  EXPECT_FALSE(page.edGroupName->PasswordPrompt || page.edGroupDescription->PasswordPrompt);
  EXPECT_TRUE(page.lbFormPolicy->Font()->Style.Contains(fsBold));
}

// The edit-user page on alice, whose row carries stamps: every bound control shows its column,
// dates in ISO form, and neither masked box sends anything to the browser.
TEST(EditPages, EditUserShowsTheRecordAndNeverTheStoredHash) {
  TActionsSession s;
  s.Exec(
      "UPDATE users SET AccessCount = 7, CreatedDate = '2024-03-05', LastAccess = '2024-06-07' "
      "WHERE UserName = 'alice'");
  s.Open();
  s.Select(*s.Page->tvUsers, "alice");
  s.Click("btEditUser");
  const TIWEditUserForm& page = s.Active<TIWEditUserForm>();
  EXPECT_EQ(page.edPassword->DataField(), "Password") << "bound through UserBindary's PasswordField";
  EXPECT_NE(OpeningTag(s.Html, "edUserName").find("value=\"alice\""), std::string::npos);
  EXPECT_NE(OpeningTag(s.Html, "edFullName").find("value=\"Alice Archer\""), std::string::npos);
  EXPECT_EQ(TextAfter(s.Html, "lbAccessCount"), "7");
  EXPECT_EQ(TextAfter(s.Html, "lbCreatedDate"), "2024-03-05");
  EXPECT_EQ(TextAfter(s.Html, "lbLastAccess"), "2024-06-07");
  EXPECT_NE(s.Html.find("id=\"cbEnabled_input\" checked"), std::string::npos);
  for (const char* masked : {"edPassword", "edVerify"}) {
    const std::string tag = OpeningTag(s.Html, masked);
    EXPECT_NE(tag.find("type=\"password\""), std::string::npos) << tag;
    EXPECT_NE(tag.find("value=\"\""), std::string::npos) << tag;
  }
  const std::string hash = s.Stored("users", "Password", "UserName = 'alice'");
  ASSERT_TRUE(hash.starts_with("$argon2id$"));
  EXPECT_EQ(s.Html.find(hash.substr(30)), std::string::npos) << "no part of the stored hash reaches the page";
  EXPECT_EQ(s.Html.find("argon2"), std::string::npos);
}

// OK on alice's edit page with what the two masked boxes carry. A typed password is stored as a
// new hash; both boxes empty keep the stored hash; any difference between the boxes, one of them
// empty included, keeps the page open with a notice, and nothing typed in the record or the
// controls.
TEST(EditPages, OkStoresATypedPasswordOnlyAsAHashAndOnlyWhenVerified) {
  const struct {
    const char* Password;
    const char* Verify;
    bool Saved;
    const char* SignsInWith;
  } cases[] = {
      {"", "", true, "alice-pw"},
      {"", "typed-only-here", false, "alice-pw"},
      {"N3w-Secret", "N3w-Secret", true, "N3w-Secret"},
      {"N3w-Secret", "n3w-secret", false, "alice-pw"},
      {"N3w-Secret", "", false, "alice-pw"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Password) + " / " + c.Verify);
    TActionsSession s;
    s.Open();
    const std::string before = s.Stored("users", "Password", "UserName = 'alice'");
    s.Select(*s.Page->tvUsers, "alice");
    s.Click("btEditUser");
    TIWEditUserForm& page = s.Active<TIWEditUserForm>();
    s.Click("cbOK", UserValues("alice", "Alice Archer", c.Password, c.Verify));
    EXPECT_EQ(s.Error(), "");
    const std::string after = s.Stored("users", "Password", "UserName = 'alice'");
    EXPECT_TRUE(after.starts_with("$argon2id$"));
    for (const char* typed : {c.Password, c.Verify}) {
      if (*typed != '\0') {
        EXPECT_EQ(after.find(typed), std::string::npos) << typed << " was stored";
        EXPECT_EQ(s.Html.find(typed), std::string::npos) << typed << " reached the page";
      }
    }
    if (c.Saved) {
      EXPECT_EQ(s.Session.ActiveForm(), s.Page);
      EXPECT_EQ(after == before, std::string(c.Password).empty());
      EXPECT_EQ(s.Events, (std::vector<std::string>{"UserEdited alice"}));
    } else {
      ASSERT_EQ(s.Session.ActiveForm(), &page);
      EXPECT_EQ(page.lbMessage->Caption(), "The passwords do not match.");
      EXPECT_NE(s.Html.find("The passwords do not match."), std::string::npos);
      EXPECT_EQ(after, before);
      EXPECT_EQ(s.Db.Users->State(), dsEdit) << "the page stays on the record";
      EXPECT_EQ(s.Db.Users->FieldByName("Password")->AsString(), before) << "the refused password is not kept";
      EXPECT_TRUE(page.edPassword->Text.empty() && page.edVerify->Text.empty());
      EXPECT_TRUE(s.Events.empty());
      s.Click("btCancel", UserValues("alice", "Alice Archer"));
      EXPECT_EQ(s.Session.ActiveForm(), s.Page) << "Cancel still closes the page";
    }
    EXPECT_TRUE(s.Db.Manager->Login("alice", c.SignsInWith));
  }
}

TEST(EditPages, AddedUserSignsInWithTheTypedPasswordOfWhichOnlyAHashIsStored) {
  TActionsSession s;
  s.Open();
  s.Click("btAddUser");
  s.Click("cbOK", UserValues("dave", "Dave Dent", "Secret-of-D-1", "Secret-of-D-1"));
  EXPECT_EQ(s.Error(), "");
  EXPECT_EQ(s.Events, (std::vector<std::string>{"UserAdded dave"}));
  const std::string hash = s.Stored("users", "Password", "UserName = 'dave'");
  EXPECT_TRUE(hash.starts_with("$argon2id$"));
  EXPECT_EQ(s.Count("users", "Password LIKE '%Secret-of-D-1%' OR FullName LIKE '%Secret-of-D-1%'"), 0);
  EXPECT_TRUE(s.Db.Manager->Login("dave", "Secret-of-D-1"));
  EXPECT_FALSE(s.Db.Manager->Login("dave", ""));
}

// A post the users or groups table refuses shows the database's message on the page, which stays
// open on the record with what was typed; the record can then be corrected (a password typed
// anew is stored once, as a hash of what was typed) or dropped with Cancel.
TEST(EditPages, RefusedPostKeepsThePageOpenWithTheDatabaseMessage) {
  const struct {
    const char* Open;
    TValues Refused;
    const char* Message;
    const char* Shown;  // an edit and the value it shows after the refusal
    const char* ShownValue;
    TValues Corrected;
    const char* Event;
  } cases[] = {
      {"btAddUser", UserValues("alice", "Second Alice", "Pw-str0ng-1", "Pw-str0ng-1"), "A user named &#39;alice&#39; already exists.",
       "edFullName", "Second Alice", UserValues("alice2", "Second Alice", "Pw-str0ng-1", "Pw-str0ng-1"), "UserAdded alice2"},
      {"btAddUser", UserValues("", "Nameless", "Pw-str0ng-1", "Pw-str0ng-1"), "The user name must not be empty.", "edFullName", "Nameless",
       UserValues("named", "Nameless", "Pw-str0ng-1", "Pw-str0ng-1"), "UserAdded named"},
      {"btAddGroup", GroupValues("Accounting", "Twice"), "A group named &#39;Accounting&#39; already exists.",
       "edGroupDescription", "Twice", GroupValues("Accounting 2", "Twice"), "GroupAdded Accounting 2"},
  };
  for (const auto& c : cases) {
    for (const bool cancel : {false, true}) {
      SCOPED_TRACE(std::string(c.Open) + " " + c.Message + (cancel ? " then Cancel" : " then corrected"));
      TActionsSession s;
      s.Open();
      const int users = s.Count("users"), groups = s.Count("groups");
      s.Click(c.Open);
      TIWAppForm* page = s.Session.ActiveForm();
      ASSERT_NE(page, s.Page);
      s.Click("cbOK", c.Refused);
      EXPECT_NE(s.Error().find(c.Message), std::string::npos) << s.Error();
      EXPECT_EQ(s.Session.ActiveForm(), page);
      EXPECT_NE(OpeningTag(s.Html, c.Shown).find(std::string("value=\"") + c.ShownValue + "\""), std::string::npos);
      EXPECT_EQ(s.Html.find("Pw-str0ng-1"), std::string::npos);
      EXPECT_TRUE(s.Events.empty());
      if (cancel) {
        s.Click("btCancel", c.Refused);
        EXPECT_EQ(s.Session.ActiveForm(), s.Page);
        EXPECT_EQ(std::make_pair(s.Count("users"), s.Count("groups")), std::make_pair(users, groups));
        EXPECT_TRUE(s.Events.empty());
        continue;
      }
      s.Click("cbOK", c.Corrected);
      EXPECT_EQ(s.Error(), "");
      EXPECT_EQ(s.Session.ActiveForm(), s.Page);
      EXPECT_EQ(s.Events, (std::vector<std::string>{c.Event}));
      if (std::string(c.Open) == "btAddUser") {
        EXPECT_TRUE(s.Db.Manager->Login(c.Corrected.at(0).second, "Pw-str0ng-1"));
      }
    }
  }
}

// cbEnabled writes "true" or "false" through its field; a boolean and an integer column both take
// them as 1 and 0, and the box shows what is stored.
TEST(EditPages, EnabledBoxWritesBooleanAndIntegerColumnsAlike) {
  for (const char* type : {"BOOLEAN", "INTEGER"}) {
    SCOPED_TRACE(type);
    TActionsSession s(TSecurityRows{});
    s.Db.Connection->ExecuteScript(std::string("DROP TABLE users; CREATE TABLE users (UserName TEXT NOT NULL UNIQUE, "
                                               "FullName TEXT, Password TEXT, AccessCount INTEGER, Enabled ") +
                                   type + ")");
    s.Db.Insert({.Users = {{"alice", "alice-pw"}}});
    s.Open();
    for (const bool ticked : {false, true, false}) {
      s.Select(*s.Page->tvUsers, "alice");
      s.Click("btEditUser");
      s.Click("cbOK", UserValues("alice", "", "", "", ticked));
      EXPECT_EQ(s.Stored("users", "Enabled", "UserName = 'alice'"), ticked ? "1" : "0");
      s.Select(*s.Page->tvUsers, "alice");
      s.Click("btEditUser");
      EXPECT_EQ(OpeningTag(s.Html, "cbEnabled_input").find(" checked") != std::string::npos, ticked);
      s.Click("btCancel");
    }
    EXPECT_EQ(s.Error(), "");
  }
}

// Cancel drops what was typed, for a new record and an existing one, and reports nothing.
TEST(EditPages, CancelDropsTheChangeAndReportsNothing) {
  const struct {
    const char* Open;
    const char* Select;  // in the tree of that tab, or ""
    TValues Typed;
    const char* Table;
    const char* Where;  // no row matches it afterwards
  } cases[] = {
      {"btAddUser", "", UserValues("dave", "Dave", "Pw-str0ng-1", "Pw-str0ng-1"), "users", "UserName = 'dave'"},
      {"btEditUser", "alice", UserValues("alicia", "Changed"), "users", "UserName = 'alicia' OR FullName = 'Changed'"},
      {"btAddGroup", "", GroupValues("Ops", "Operations"), "groups", "GroupName = 'Ops'"},
      {"btEditGroup", "Accounting", GroupValues("Books", "Changed"), "groups",
       "GroupName = 'Books' OR GroupDescription = 'Changed'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Open);
    TActionsSession s;
    s.Open();
    const bool users = std::string(c.Table) == "users";
    if (*c.Select != '\0') s.Select(users ? *s.Page->tvUsers : *s.Page->tvGroups, c.Select);
    const std::vector<std::string> before = Outline(users ? *s.Page->tvUsers : *s.Page->tvGroups);
    s.Click(c.Open);
    EXPECT_EQ(s.Click("btCancel", c.Typed), TEventOutcome::Ran);
    EXPECT_EQ(s.Session.ActiveForm(), s.Page);
    EXPECT_EQ(s.Count(c.Table, c.Where), 0);
    EXPECT_EQ((users ? s.Db.Users : s.Db.Groups)->State(), dsBrowse);
    EXPECT_EQ(Outline(users ? *s.Page->tvUsers : *s.Page->tvGroups), before);
    EXPECT_TRUE(s.Events.empty());
    EXPECT_EQ(s.Session.App().FormCount(), 1) << "the edit page is freed";
  }
}

}  // namespace

// An edit page left open on a refused OK (the passwords differ) and then released by another path
// (the session guard sends the session to the main page) drops its record: the data set's next
// cursor move stores nothing.
TEST(EditPages, PageReleasedWithoutOkStoresNothingOfItsRecord) {
  const struct {
    const char* Open;
    const char* Select;
    TValues Typed;
    const char* Where;  // no row matches it afterwards
  } cases[] = {
      {"btAddUser", "", UserValues("dave", "Dave", "Pw-1", "Pw-2"), "UserName = 'dave'"},
      {"btEditUser", "alice", UserValues("alice", "Changed", "Pw-1", "Pw-2", false),
       "UserName = 'alice' AND (FullName = 'Changed' OR Enabled = 0)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Open);
    TActionsSession s;
    s.Open();
    if (*c.Select != '\0') s.Select(*s.Page->tvUsers, c.Select);
    const int users = s.Count("users");
    s.Click(c.Open);
    TIWAppForm& page = *s.Session.ActiveForm();
    s.Click("cbOK", c.Typed);
    ASSERT_EQ(s.Session.ActiveForm(), &page);
    ASSERT_NE(s.Db.Users->State(), dsBrowse) << "the refused OK keeps the record staged";
    page.Release();
    EXPECT_EQ(s.Db.Users->State(), dsBrowse);
    s.Db.Users->First();
    s.Db.Users->Next();
    EXPECT_EQ(s.Count("users"), users);
    EXPECT_EQ(s.Count("users", c.Where), 0);
  }
}

// kelsec-designer --batch against the demo's data module, main page and database: the palette
// from the loaded package, the data-field and version editors, both verbs with their checks and
// dialogs answered by the script, and saving; the stored policy is then seen by the demo's own
// form-policy designer page.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <tuple>

#include "core_interface/security_manager.h"
#include "core_interface/version.h"
#include "designer_fixture.h"
#include "main_form.h"
#include "policy/uIWFormPolicyDesigner.h"
#include "rtl/stream.h"
#include "session_security.h"
#include "web/engine/test_session.h"

namespace {
bool Contains(const std::string& Text, const std::string& Part) { return Text.find(Part) != std::string::npos; }

struct TRun {
  int Status = -1;
  std::string Out;
  std::string Err;
};

class DesignerBatch : public testing::Test {
 protected:
  // Runs the script with the data module's connection on the demo's database.
  TRun Run(const std::string& Script) {
    Files.Write("script.txt", Script);
    const std::string command = std::string("'") + KELSEC_DESIGNER + "' --db '" + Files.Database() + "' --batch '" +
                                Files.Path("script.txt") + "' >'" + Files.Path("out.txt") + "' 2>'" +
                                Files.Path("err.txt") + "'";
    int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, Files.Read("out.txt"), Files.Read("err.txt")};
  }
  std::string OpenBoth() const {
    return "open '" + Files.Path("TSecurityData.dfm") + "'\nopen '" + Files.Path("TMainForm.dfm") + "'\n";
  }
  std::string OpenModule() const { return "open '" + Files.Path("TSecurityData.dfm") + "'\n"; }

  TDemoFiles Files;
};

TEST_F(DesignerBatch, ThePalettesFirstPageIsThePackagesWithItsThreeComponentsInOrder) {
  TRun run = Run("palette\n");
  ASSERT_EQ(run.Status, 0) << run.Err;
  EXPECT_TRUE(run.Out.starts_with(
      "page Quelvo IW Security: TkelIWSecurityDlg TkelIWFormPolicyDlg TkelIWChangePasswordDlg\n"
      "page IW Standard:"))
      << run.Out;
}

TEST_F(DesignerBatch, UserNameFieldOffersTheUsersColumnsAndStoresANameWithoutItsQualifier) {
  TRun run = Run(OpenModule() + "select SecurityManager\nvalues UserBindary.UserNameField\n");
  ASSERT_EQ(run.Status, 0) << run.Err;
  EXPECT_TRUE(Contains(run.Out,
                       "values of UserBindary.UserNameField: AccessCount CreatedDate CreatedTime Enabled FullName "
                       "LastAccess LastAccessTime Password UserName\n"))
      << run.Out;
  for (const auto& [typed, stored] : {std::pair{"FullName", "FullName"}, std::pair{"users.FullName", "FullName"},
                                      std::pair{"a.b.c", "b.c"}, std::pair{"Name.", ""}}) {
    SCOPED_TRACE(typed);
    run = Run(OpenModule() + "select SecurityManager\nset UserBindary.UserNameField '" + typed +
              "'\nvalue UserBindary.UserNameField\nsave\n");
    ASSERT_EQ(run.Status, 0) << run.Err;
    EXPECT_TRUE(Contains(run.Out, std::string("UserBindary.UserNameField = ") + stored + "\n")) << run.Out;
    EXPECT_TRUE(Contains(Files.Read("TSecurityData.dfm"), std::string("UserBindary.UserNameField = '") + stored + "'"));
  }
  // The layout keeps its own database; --db is for this design session only.
  EXPECT_TRUE(Contains(Files.Read("TSecurityData.dfm"), "DatabaseName = 'kelsec-demo.db'"));
}

TEST_F(DesignerBatch, VersionShowsThePackagesVersionAndDropsATypedOne) {
  TRun run = Run(OpenBoth() + "form SecurityData\nselect SecurityManager\nset Version '9.9.9.9'\nvalue Version\n"
                 "form MainForm\nselect FormPolicy\nvalue Version\nsave\n");
  ASSERT_EQ(run.Status, 0) << run.Err;
  EXPECT_TRUE(Contains(run.Out, "set Version to '9.9.9.9': 2.4.0.0\nVersion = 2.4.0.0\n")) << run.Out;
  EXPECT_TRUE(Contains(run.Out, "selected FormPolicy\nVersion = 2.4.0.0\n")) << run.Out;
  EXPECT_FALSE(Contains(Files.Read("TMainForm.dfm"), "Version"));
}

TEST_F(DesignerBatch, EditPermissionsReportsAMissingDataSourceAndOpensNothing) {
  TRun run = Run(OpenModule() + "select SecurityManager\nset UserBindary.UserPermissions.DataSource ''\n"
                 "answer 1\nverb 'Edit Permissions...'\n");
  EXPECT_EQ(run.Status, 1);
  EXPECT_TRUE(Contains(run.Err, ":5: You must specify a DataSource for the SecurityManager's UserBindary.UserPermissions.\n"))
      << run.Err;
  EXPECT_FALSE(Contains(run.Out, "dialog TfrmPermissionsDlg shown"));
}

TEST_F(DesignerBatch, EditPermissionsShowsTheDialogWithTheDataSetsOpenAndLeavesThemAsTheyWere) {
  TRun run = Run(OpenModule() + "select SecurityManager\ndatasets\ndialog\n  datasets\n  result mrOk\nend\n"
                 "verb 'Edit Permissions...'\ndatasets\n");
  ASSERT_EQ(run.Status, 0) << run.Err;
  const std::string closed = "tbUsers closed\ntbUserPermissions closed\ntbGroups closed\ntbGroupPermissions closed\n"
                             "tbGroupMembers closed\ntbPermissions closed\n";
  const std::string open = "  tbUsers open\n  tbUserPermissions open\n  tbGroups open\n  tbGroupPermissions open\n"
                           "  tbGroupMembers open\n  tbPermissions open\n";
  EXPECT_TRUE(Contains(run.Out, "selected SecurityManager\n" + closed)) << run.Out;
  EXPECT_TRUE(Contains(run.Out, "dialog TfrmPermissionsDlg shown: Permissions\n" + open +
                                    "dialog TfrmPermissionsDlg closed with 1\nverb done; form modified\n" + closed))
      << run.Out;
}

TEST_F(DesignerBatch, EditFormPolicyStoresTheScriptedPolicyThatTheDemosDesignerPageThenLists) {
  TRun run = Run(OpenBoth() +
                 "select FormPolicy\n"
                 "dialog\n"
                 "  text edPolicyName 'ViewReports'\n"
                 "  click btAddPolicy\n"
                 "  select tvComponents TIWButton/btSampleReports\n"
                 "  click btAddComponent\n"
                 "  click btOK\n"
                 "end\n"
                 "verb 'Edit Form Policy...'\n"
                 "save\n");
  ASSERT_EQ(run.Status, 0) << run.Err;
  EXPECT_TRUE(Contains(run.Out, "dialog TfrmFormPolicy closed with 1\nverb done; form modified\n")) << run.Out;

  TIWTestSession session;
  TkelSecurityManager* manager = HandOver(CreateSessionSecurity(Files.Database()), session.App().SessionData());
  ASSERT_TRUE(manager->Login("admin", "Adm1n-design-pw"));
  auto* page = CreateForm<TMainForm>();
  page->SetSecurityManager(manager);
  page->Show();
  session.Render();
  ASSERT_EQ(session.Click("btFormPolicy"), TEventOutcome::Ran);
  auto* designer = dynamic_cast<TIWFormPolicyDesigner*>(session.ActiveForm());
  ASSERT_NE(designer, nullptr);
  std::string captions;
  for (int i = 0; i < designer->tvPolicies->Items().Count(); ++i)
    captions += designer->tvPolicies->Items()[i]->Caption() + "|";
  EXPECT_TRUE(Contains(captions, "ViewReports|btSampleReports|")) << captions;
}

TEST_F(DesignerBatch, SavingAndReopeningGivesTheSameTextAndTheSavedPageReadsAsTheDemosPage) {
  TRun run = Run(OpenBoth() + "select btSampleSave\nset Caption 'Store'\nadd TkelIWSecurityDlg 560 200\n"
                 "add TkelIWSecurityDlg 560 260\nsave '" + Files.Path("first.dfm") + "'\n");
  ASSERT_EQ(run.Status, 0) << run.Err;
  EXPECT_TRUE(Contains(run.Out, "added TkelIWSecurityDlg1: TkelIWSecurityDlg\nadded TkelIWSecurityDlg2: TkelIWSecurityDlg\n"));
  run = Run(OpenModule() + "open '" + Files.Path("first.dfm") + "'\nsave '" + Files.Path("second.dfm") + "'\n");
  ASSERT_EQ(run.Status, 0) << run.Err;
  const std::string first = Files.Read("first.dfm");
  EXPECT_EQ(first, Files.Read("second.dfm"));
  EXPECT_TRUE(Contains(first, "    SecurityManager = SecurityData.SecurityManager\n"));
  EXPECT_TRUE(Contains(first, "  object TkelIWSecurityDlg2: TkelIWSecurityDlg\n"));
  EXPECT_TRUE(Contains(first, "    MembershipCaption = 'Membership'\n    Left = 560\n    Top = 260\n  end\n"));

  // The demo's page class reads the saved layout, its reference resolved in the session.
  TIWTestSession session;
  TkelSecurityManager* manager = HandOver(CreateSessionSecurity(Files.Database()), session.App().SessionData());
  TMainForm page(nullptr);
  ReadComponentText(first, page);
  EXPECT_EQ(page.FormPolicy->GetSecurityManager(), manager);
  EXPECT_EQ(page.FindComponent("btSampleSave")->ClassName(), "TIWButton");
}

// Properties are saved in the order they were read, and the database's policies that the editor
// loaded stay in the database: an unchanged layout saves to the same bytes, an edit changes its
// own line only.
TEST_F(DesignerBatch, SavingAnUnchangedLayoutGivesTheSameBytesAndAnEditChangesOnlyItsLine) {
  const std::string page = Files.Read("TMainForm.dfm");
  const std::string module = Files.Read("TSecurityData.dfm");
  TRun run = Run(OpenBoth() + "select FormPolicy\nanswer 2\nverb 0\nsave\nform SecurityData\nsave\n");
  ASSERT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(Files.Read("TMainForm.dfm"), page);
  EXPECT_EQ(Files.Read("TSecurityData.dfm"), module);

  run = Run(OpenBoth() + "select btSampleSave\nset Caption 'Store'\nsave\n");
  ASSERT_EQ(run.Status, 0) << run.Err;
  std::string expected = page;
  const std::string from = "      Caption = 'Save'\n";
  ASSERT_NE(expected.find(from), std::string::npos);
  expected.replace(expected.find(from), from.size(), "      Caption = 'Store'\n");
  EXPECT_EQ(Files.Read("TMainForm.dfm"), expected);
}

TEST_F(DesignerBatch, ANewPageTakesControlsIntoItsContainersAndDeletingAContainerTakesThemAlong) {
  TRun run = Run("new\nadd TIWRegion 8 8\nadd TIWLabel 4 4 TIWRegion1\nadd TIWButton 8 80\nadd TkelFormPolicy 300 8\n"
                 "save '" + Files.Path("new.dfm") + "'\nselect TIWRegion1\ndelete\nprint\n");
  ASSERT_EQ(run.Status, 0) << run.Err;
  EXPECT_TRUE(Contains(run.Out, "new web page IWForm1\nadded TIWRegion1: TIWRegion\nadded TIWLabel1: TIWLabel\n"));
  const std::string saved = Files.Read("new.dfm");
  EXPECT_TRUE(saved.starts_with("object IWForm1: TIWForm1\n  Width = 640\n  Height = 480\n")) << saved;
  EXPECT_TRUE(Contains(saved, "  object TIWRegion1: TIWRegion\n    Left = 8\n")) << saved;
  EXPECT_TRUE(Contains(saved, "    object TIWLabel1: TIWLabel\n      Left = 4\n")) << saved;
  EXPECT_TRUE(Contains(saved, "  object TkelFormPolicy1: TkelFormPolicy\n    Left = 300\n    Top = 8\n")) << saved;
  const std::string after = run.Out.substr(run.Out.find("deleted TIWRegion1\n"));
  EXPECT_FALSE(Contains(after, "TIWRegion1:"));
  EXPECT_FALSE(Contains(after, "TIWLabel1"));
  EXPECT_TRUE(Contains(after, "object TIWButton1: TIWButton"));
}

TEST_F(DesignerBatch, OpeningThePageOpensTheDataModuleItRefersToFromItsFolder) {
  TRun run = Run("open '" + Files.Path("TMainForm.dfm") + "'\nselect FormPolicy\nvalue SecurityManager\n"
                 "values SecurityManager\nopen '" + Files.Path("TSecurityData.dfm") + "'\n");
  ASSERT_EQ(run.Status, 0) << run.Err;
  EXPECT_TRUE(run.Out.starts_with("opened SecurityData: TSecurityData (data module, 14 components)\n"
                                  "opened MainForm: TMainForm (web page, 23 components)\n"
                                  "selected FormPolicy\nSecurityManager = SecurityData.SecurityManager\n"
                                  "values of SecurityManager: SecurityData.SecurityManager\n"))
      << run.Out;
  EXPECT_FALSE(Contains(run.Out.substr(run.Out.find("values of")), "opened")) << "the module is open once";
}

TEST(DesignerCommandLine, VersionPrintsTheVersion) {
  TDemoFiles files;
  const std::string command = std::string("'") + KELSEC_DESIGNER + "' --version >'" + files.Path("out.txt") + "' 2>&1";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(files.Read("out.txt"), std::string("kelsec-designer ") + kelSecurityVersion + "\n");
}

TEST_F(DesignerBatch, AnErrorEndsTheScriptWithItsMessageAndLine) {
  // The page alone, away from its data module.
  std::filesystem::create_directory(Files.Path("alone"));
  std::filesystem::copy_file(Files.Path("TMainForm.dfm"), Files.Path("alone/TMainForm.dfm"));
  for (const auto& [script, message] : {
           std::tuple{"open '" + Files.Path("alone/TMainForm.dfm") + "'\n",
                      ":1: Line 178: Unresolved reference to SecurityData.SecurityManager\n"},
           std::tuple{OpenModule() + "select SecurityManager\nset NoSuchProperty 1\n",
                      ":3: Property NoSuchProperty does not exist\n"},
           // Several selected: only what every one of them publishes.
           std::tuple{OpenModule() + "select tbUsers dsUsers\nset TableName 'groups'\n",
                      ":3: Property TableName does not exist\n"},
           std::tuple{OpenModule() + "select tbUsers\nset Tag x\n", ":3: 'x' is not a valid integer value\n"},
           std::tuple{OpenModule() + "select tbUsers\nrename dsUsers\n", ":3: A component named dsUsers already exists\n"},
           std::tuple{OpenModule() + "select SecurityManager\nverb 'Edit Permissions...'\n",
                      ":3: The dialog TfrmPermissionsDlg was shown with no answer in the script\n"},
           std::tuple{OpenModule() + "answer 1\n", ":2: An answer was given for a dialog that was never shown\n"},
           std::tuple{std::string("frobnicate\n"), ":1: Unknown command frobnicate\n"},
           std::tuple{std::string("new\nadd TIWButton x 10\n"), ":2: add: Left 'x' is not a whole number\n"},
           std::tuple{std::string("new\nadd TIWButton 10 1y\n"), ":2: add: Top '1y' is not a whole number\n"},
           std::tuple{std::string("new\nadd TIWButton 1 1\nverb\n"), ":3: verb needs 1 argument\n"},
       }) {
    SCOPED_TRACE(script);
    TRun run = Run(script);
    EXPECT_EQ(run.Status, 1);
    EXPECT_TRUE(run.Err.ends_with(message)) << run.Err;
  }
}
}  // namespace

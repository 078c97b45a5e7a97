#include "sec_dlg_fixture.h"

#include <sqlite3.h>

#include <regex>
#include <stdexcept>

#include "security/tree_items.h"

TSecDlgSession::TSecDlgSession(const TSecurityRows& Rows, const std::string& DatabaseName)
    : Db(Rows, DatabaseName), Dialog(new TkelIWSecurityDlg(Db.Root.get())) {
  Dialog->SetName("SecurityDlg");
  Dialog->SetSecurityManager(Db.Manager);
}

TIWSecDlgForm& TSecDlgSession::Execute() {
  Dialog->Execute();
  return *As<TIWSecDlgForm>(Session.ActiveForm());
}

TLooseDatabase::TLooseDatabase() {
  sqlite3* db = nullptr;
  if (sqlite3_open(File.Path().c_str(), &db) != SQLITE_OK) throw std::runtime_error("cannot open " + File.Path());
  const char* schema = R"sql(
    CREATE TABLE "users" ("UserName" TEXT, "FullName" TEXT, "Password" TEXT, "AccessCount" INTEGER,
      "CreatedDate" DATE, "CreatedTime" TIME, "Enabled" BOOLEAN, "LastAccess" DATE, "LastAccessTime" TIME);
    CREATE TABLE "user_permissions" ("UserName" TEXT, "Permission" TEXT);
    CREATE TABLE "groups" ("GroupName" TEXT, "GroupDescription" TEXT);
    CREATE TABLE "group_permissions" ("GroupName" TEXT, "Permission" TEXT);
    CREATE TABLE "group_members" ("UserName" TEXT, "GroupName" TEXT);
    CREATE TABLE "permissions" ("Permission" TEXT, "Items" TEXT, "FormName" TEXT, "Action" INTEGER);
  )sql";
  char* error = nullptr;
  const int rc = sqlite3_exec(db, schema, nullptr, nullptr, &error);
  const std::string message = error != nullptr ? error : "";
  sqlite3_free(error);
  sqlite3_close(db);
  if (rc != SQLITE_OK) throw std::runtime_error(message);
}

std::vector<std::string> Describe(const TIWTreeView& Tree) {
  std::vector<std::string> out;
  for (int i = 0; i < Tree.Items().Count(); ++i) {
    const TIWTreeViewItem& item = *Tree.Items()[i];
    out.push_back(item.Name() + "|" + ItemPlainText(item) + "|" + item.ImageURL() + "|" + item.OpenImageURL() + "|" +
                  item.ClosedImageURL());
  }
  return out;
}

std::set<std::string> EnabledButtons(const std::string& Html) {
  static const std::regex button(R"re(<button id="(\w+)"([^>]*)>)re");
  std::set<std::string> enabled;
  for (std::sregex_iterator it(Html.begin(), Html.end(), button), end; it != end; ++it)
    if ((*it)[2].str().find(" disabled") == std::string::npos) enabled.insert((*it)[1].str());
  return enabled;
}

TRenderedItem RenderedItem(const std::string& Html, const std::string& Id) {
  // An item's span ends where its list entry ends or its children's list begins; its font is the
  // rule of the one of its style classes that styles the item itself (its icons' style what goes
  // before its caption) in the page's style sheet.
  const std::regex item("<span class=\"kel-item((?: k\\w+)*)\" role=\"treeitem\" data-index=\"\\d+\" id=\"" + Id +
                        "\"[^>]*>(.*?)</span>(?=</li>|<ul)");
  std::smatch match;
  if (!std::regex_search(Html, match, item)) throw std::runtime_error("no tree item " + Id + " in the page");
  std::string style;
  const std::string classes = match[1].str();
  static const std::regex name("k\\w+");
  for (std::sregex_iterator it(classes.begin(), classes.end(), name), end; it != end && style.empty(); ++it) {
    const std::regex rule("\\." + it->str() + "\\{([^}]*)\\}");
    std::smatch declarations;
    if (std::regex_search(Html, declarations, rule)) style = declarations[1].str();
  }
  return {style, match[2].str()};
}

bool HasElement(const std::string& Html, const std::string& Id) {
  return Html.find(" id=\"" + Id + "\"") != std::string::npos;
}

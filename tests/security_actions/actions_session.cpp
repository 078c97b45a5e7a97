#include "actions_session.h"

#include <regex>
#include <stdexcept>

TSecurityRows SampleRows() {
  return {.Users = {{"alice", "alice-pw", "Alice Archer"}, {"bob", "bob-pw", "Bob Baker"}},
          .UserPermissions = {{"alice", "ViewReports"}, {"alice", "EditCustomers"}, {"bob", "ViewReports"}},
          .Groups = {{"Accounting", "The books"}, {"R&D <lab>", "Research"}},
          .GroupPermissions = {{"Accounting", "ViewReports"}, {"Accounting", "EditCustomers"}},
          .Members = {{"alice", "Accounting"}, {"bob", "Accounting"}, {"bob", "R&D <lab>"}},
          .Permissions = {{"SecurityAdmin"}, {"ViewReports"}, {"EditCustomers"}}};
}

TActionsSession::TActionsSession(const TSecurityRows& Rows, const std::string& DatabaseName)
    : TSecDlgSession(Rows, DatabaseName) {
  auto record = [this](const char* Event) {
    return [this, Event](TObject* Sender, const std::string& Name) {
      Events.push_back(std::string(Event) + (Sender == Dialog ? " " : " (wrong sender) ") + Name);
    };
  };
  Dialog->OnUserAdded = record("UserAdded");
  Dialog->OnUserEdited = record("UserEdited");
  Dialog->OnUserDeleted = record("UserDeleted");
  Dialog->OnGroupAdded = record("GroupAdded");
  Dialog->OnGroupEdited = record("GroupEdited");
  Dialog->OnGroupDeleted = record("GroupDeleted");
}

TIWSecDlgForm& TActionsSession::Open() {
  Page = &Execute();
  Html = Session.Render();
  return *Page;
}

int ItemIndex(const TIWTreeView& Tree, const std::string& Path) {
  const std::vector<std::string> outline = Outline(Tree);
  for (std::size_t i = 0; i < outline.size(); ++i)
    if (outline[i] == Path) return static_cast<int>(i);
  return -1;
}

void TActionsSession::Select(const TIWTreeView& Tree, const std::string& Path) {
  const int index = ItemIndex(Tree, Path);
  if (index < 0) throw std::runtime_error("no item " + Path + " in " + Tree.Name());
  Session.ClickItem(Tree.Name(), index);
  Html = Session.Render();
}

TEventOutcome TActionsSession::Click(const std::string& Control, TValues Values) {
  const TEventOutcome outcome = Session.Click(Control, std::move(Values));
  Html = Session.Render();
  return outcome;
}

std::string TActionsSession::Error() const {
  static const std::regex box(R"re(<div id="kel-error" role="alert"(?: hidden)?>(.*?)</div>)re");
  std::smatch match;
  return std::regex_search(Html, match, box) ? match[1].str() : std::string();
}

std::string TActionsSession::Stored(const std::string& Table, const std::string& Column,
                                    const std::string& Where) const {
  const auto rows = Db.Query("SELECT \"" + Column + "\" FROM \"" + Table + "\" WHERE " + Where);
  if (rows.empty()) throw std::runtime_error("no row in " + Table + " where " + Where);
  return rows.at(0).at(0);
}

int TActionsSession::Count(const std::string& Table, const std::string& Where) const {
  return std::stoi(Db.Query("SELECT COUNT(*) FROM \"" + Table + "\" WHERE " + Where).at(0).at(0));
}

void TActionsSession::Exec(const std::string& Sql) {
  Db.Query(Sql);
}

TValues UserValues(const std::string& UserName, const std::string& FullName, const std::string& Password,
                   const std::string& Verify, bool Enabled) {
  return {{"edUserName", UserName}, {"edFullName", FullName}, {"edPassword", Password},
          {"edVerify", Verify},     {"cbEnabled", Enabled ? "1" : "0"}};
}

TValues GroupValues(const std::string& GroupName, const std::string& Description) {
  return {{"edGroupName", GroupName}, {"edGroupDescription", Description}};
}

std::string OpeningTag(const std::string& Html, const std::string& Id) {
  const std::size_t id = Html.find(" id=\"" + Id + "\"");
  if (id == std::string::npos) throw std::runtime_error("no element " + Id + " in the page");
  const std::size_t start = Html.rfind('<', id);
  return Html.substr(start, Html.find('>', id) + 1 - start);
}

std::string TextAfter(const std::string& Html, const std::string& Id) {
  const std::string tag = OpeningTag(Html, Id);
  const std::size_t from = Html.find(tag) + tag.size();
  return Html.substr(from, Html.find('<', from) - from);
}

// A security database, a web session with no server, and a TkelIWSecurityDlg ("SecurityDlg",
// owned by the database's Root) bound to the database's manager; plus readers of what a page's
// trees hold and of what its HTML shows.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "security_fixture.h"
#include "temp_database.h"
#include "tree_outline.h"
#include "web/engine/test_session.h"
#include "web/controls/tree_view.h"
#include "security/uIWSecDlg.h"
#include "security/uIWSecDlgForm.h"

struct TSecDlgSession {
  explicit TSecDlgSession(const TSecurityRows& Rows = {}, const std::string& DatabaseName = ":memory:");

  // Execute, then the page it showed.
  TIWSecDlgForm& Execute();
  // The active page's HTML, after its OnRender.
  std::string Render() { return Session.Render(); }

  TSecurityFixture Db;
  TIWTestSession Session;
  TkelIWSecurityDlg* Dialog;
};

// A database file whose six tables have the default columns but no keys or constraints, so that
// it takes rows the default schema refuses: duplicate names, assignments of unknown users.
struct TLooseDatabase {
  TLooseDatabase();
  TTempDatabase File;
};

// Each item as "name|plain text|image|open image|closed image".
std::vector<std::string> Describe(const TIWTreeView& Tree);

// The names of the buttons the HTML shows enabled.
std::set<std::string> EnabledButtons(const std::string& Html);
// The rendered tree item of that id: its style attribute and its caption's HTML. Raises when the
// HTML has no such item.
struct TRenderedItem {
  std::string Style;
  std::string Caption;
};
TRenderedItem RenderedItem(const std::string& Html, const std::string& Id);
// Whether the HTML holds an element with that id.
bool HasElement(const std::string& Html, const std::string& Id);

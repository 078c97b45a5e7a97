// The form-policy tests' world: a security database, a web session with no server, and an
// application page (TPolicyHostPage, "frmHost") holding an edit, two buttons, a label, a form
// policy bound to the database's manager and a form-policy dialog whose ignore list holds
// btReports. Plus readers of what the designer page's trees hold.
#pragma once

#include <string>
#include <vector>

#include "core_interface/form_policy.h"
#include "policy/uIWFormPolicyDesigner.h"
#include "policy/uIWFormPolicyDlg.h"
#include "security_fixture.h"
#include "tree_outline.h"
#include "web/controls/button.h"
#include "web/controls/edit.h"
#include "web/controls/label.h"
#include "web/engine/test_session.h"

class TPolicyHostPage : public TIWAppForm {
  KEL_CLASS
 public:
  explicit TPolicyHostPage(TComponent* AOwner) : TIWAppForm(AOwner) {}
  TIWEdit* edName = nullptr;
  TIWButton* btSave = nullptr;
  TIWLabel* lbNote = nullptr;
  TIWButton* btReports = nullptr;
  TkelFormPolicy* FormPolicy1 = nullptr;
  TkelIWFormPolicyDlg* PolicyDlg = nullptr;
  int SaveClicks = 0;
  int ReportsClicks = 0;
  void btSaveClick(TObject*) { ++SaveClicks; }
  void btReportsClick(TObject*) { ++ReportsClicks; }
};

struct TPolicySession {
  // DatabaseName: as for TSecurityFixture.
  explicit TPolicySession(const TSecurityRows& Rows = {}, const std::string& DatabaseName = ":memory:");

  // The dialog's Execute, then the designer page it showed.
  TIWFormPolicyDesigner& Execute();
  std::string Render() { return Session.Render(); }

  TSecurityFixture Db;
  TIWTestSession Session;
  TPolicyHostPage* Host;
};

// Each entry as "name|plain text|tag|image|open image|closed image".
std::vector<std::string> Describe(const TIWTreeView& Tree);
// The index of the first entry whose plain text is Text (a child as "parent/child"); raises when
// there is none.
int IndexOf(const TIWTreeView& Tree, const std::string& Text);

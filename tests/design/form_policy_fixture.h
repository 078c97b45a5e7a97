// A form being designed ("frmOrders") with desktop controls, a component that publishes only
// TabVisible, one without a name, and a form policy (FormPolicy1) on a security database whose
// permission data set logs its openings and closings; plus readers of the form-policy dialog's
// trees.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core_interface/form_policy.h"
#include "core_interface/form_policy_dialog.h"
#include "designtime/designer.h"
#include "desktop/modal_runner.h"
#include "recording_table.h"

// Publishes TabVisible and none of Enabled and Visible.
class TTabOnly : public TComponent {
  KEL_CLASS
 public:
  using TComponent::TComponent;
  bool TabVisible = true;
};

// Each node in tree order as "text#image/selected image", a child as "parent/child#...".
std::vector<std::string> Outline(const TTreeView& Tree);

struct TFormPolicyFixture {
  explicit TFormPolicyFixture(const TSecurityRows& Rows);

  // The stored policies of a form as "name|items|action", in row order.
  std::vector<std::string> StoredPolicies(const std::string& FormName) const;

  TSecurityFixture Db;
  std::vector<std::string> Log;
  TDataSet* Permissions;
  std::unique_ptr<TComponent> Form;
  TkelFormPolicy* FormPolicy1;
  TDesigner Designer{Form.get()};
};

// The dialog as a scripted runner saw it while shown.
struct TShownPolicyDialog {
  std::vector<std::string> Components;
  std::string SelectedComponent;
  std::vector<std::string> Policies;
  bool PermissionsOpen = false;
};

// Installs a runner for the form-policy dialog that records what it shows into Shown, runs Act
// on it and answers Result.
TScopedModalRunner PolicyDialogRunner(std::vector<TShownPolicyDialog>& Shown, const TDataSet& Permissions,
                                      std::function<void(TfrmFormPolicy&)> Act, TModalResult Result);

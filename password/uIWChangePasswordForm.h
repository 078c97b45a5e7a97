// TIWChangePasswordForm: the page on which the signed-in user changes the password. It asks for
// the current password, the new one and its confirmation in masked edits; OK checks the current
// password against the stored hash and hands the new one to the security manager, Cancel changes
// nothing. Either way the page releases itself and the page shown before it is active again.
#pragma once

#include <functional>

#include "core_interface/security_manager.h"
#include "rtl/component.h"
#include "web/controls/button.h"
#include "web/controls/containers.h"
#include "web/controls/db_controls.h"
#include "web/controls/image_file.h"
#include "web/controls/label.h"
#include "web/engine/form.h"

class TIWChangePasswordForm : public TIWAppForm {
  KEL_CLASS
 public:
  explicit TIWChangePasswordForm(TComponent* AOwner) : TIWAppForm(AOwner) {}

  TIWRegion* IWRegion2 = nullptr;
  TIWImageFile* IWImageFile1 = nullptr;
  TIWLabel* lbFormPolicy = nullptr;
  TIWRegion* IWRegion1 = nullptr;
  TIWLabel* lbCurrentPassword = nullptr;
  TIWDBEdit* edCurrentPassword = nullptr;
  TIWLabel* lbNewPassword = nullptr;
  TIWDBEdit* edNewPassword = nullptr;
  TIWLabel* lbConfirmPassword = nullptr;
  TIWDBEdit* edConfirmPassword = nullptr;
  TIWButton* btOK = nullptr;
  TIWButton* btCancel = nullptr;
  TIWLabel* lbMessage = nullptr;  // why OK left the page open

  // The manager whose signed-in user changes the password; not owned. It reads null once the
  // manager is destroyed, so OK never reaches a destroyed manager.
  TkelSecurityManager* SecurityManager() const { return FSecurityManager; }
  void SetSecurityManager(TkelSecurityManager* Value) { FSecurityManager = Value; }

  // Runs once the password was changed, before the page goes.
  std::function<void()> OnChanged;

  void IWAppFormCreate(TObject* Sender);
  void btOKClick(TObject* Sender);
  void btCancelClick(TObject* Sender);

 private:
  TComponentRef<TkelSecurityManager> FSecurityManager;
};

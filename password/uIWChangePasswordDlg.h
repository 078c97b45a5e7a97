// TkelIWChangePasswordDlg: the non-visual component an application puts on a page to let the
// signed-in user change the password. Execute opens a TIWChangePasswordForm in the current web
// session with the component's captions, layout manager and security manager, and returns at once.
#pragma once

#include <string>

#include "core_interface/security_manager.h"
#include "rtl/component.h"
#include "web/engine/form.h"

class TkelIWChangePasswordDlg : public TComponent {
  KEL_CLASS
 public:
  explicit TkelIWChangePasswordDlg(TComponent* AOwner);

  // Not owned; reads null once the manager is destroyed, whoever owns it.
  TkelSecurityManager* SecurityManager() const { return FSecurityManager; }
  void SetSecurityManager(TkelSecurityManager* Value) { FSecurityManager = Value; }
  // Not owned; handed to the page. Reads null once the layout manager is destroyed.
  TIWContainerLayout* LayoutMgr() const { return FLayoutMgr; }
  void SetLayoutMgr(TIWContainerLayout* Value) { FLayoutMgr = Value; }

  std::string TitleCaption;
  std::string CurrentPasswordCaption;
  std::string NewPasswordCaption;
  std::string ConfirmPasswordCaption;
  std::string OKButtonCaption;
  std::string CancelButtonCaption;
  // Runs once the user changed the password on the page Execute opened (the page that opened it
  // confirms it, say).
  TNotifyEvent OnPasswordChanged;

  // Creates and shows the page; answers false, as the browser user has not answered it yet.
  // Raises Exception "You must specify a Security Controller" without a security manager.
  virtual bool Execute();

 private:
  TComponentRef<TkelSecurityManager> FSecurityManager;
  TComponentRef<TIWContainerLayout> FLayoutMgr;
};

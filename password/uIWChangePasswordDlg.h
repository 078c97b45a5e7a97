// TkelIWChangePasswordDlg: the non-visual component an application puts on a page to let the
// signed-in user change the password. Execute opens a TIWChangePasswordForm in the current web
// session with the component's captions, layout manager and security manager, and returns at once.
#pragma once

#include <string>

#include "rtl/component.h"

class TIWContainerLayout;
class TkelSecurityManager;

class TkelIWChangePasswordDlg : public TComponent {
  KEL_CLASS
 public:
  explicit TkelIWChangePasswordDlg(TComponent* AOwner);

  // Not owned. Dropped when the manager is removed from this component's owner.
  TkelSecurityManager* SecurityManager() const { return FSecurityManager; }
  void SetSecurityManager(TkelSecurityManager* Value) { FSecurityManager = Value; }
  // Not owned; handed to the page. Dropped when the layout manager goes, whoever owns it.
  TIWContainerLayout* LayoutMgr() const { return FLayoutMgr; }
  void SetLayoutMgr(TIWContainerLayout* Value);

  std::string TitleCaption;
  std::string CurrentPasswordCaption;
  std::string NewPasswordCaption;
  std::string ConfirmPasswordCaption;
  std::string OKButtonCaption;
  std::string CancelButtonCaption;

  // Creates and shows the page; answers false, as the browser user has not answered it yet.
  // Raises Exception "You must specify a Security Controller" without a security manager.
  virtual bool Execute();

  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  TkelSecurityManager* FSecurityManager = nullptr;
  TIWContainerLayout* FLayoutMgr = nullptr;
};

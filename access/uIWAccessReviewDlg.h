// uIWAccessReviewDlg: TkelIWAccessReviewDlg, the non-visual component that opens the access-review
// page (TIWAccessReviewForm) on an application's security manager. The application decides who
// may open it (the demo: holders of SecurityAdmin).
#pragma once

#include <string>

#include "core_interface/security_manager.h"
#include "rtl/component.h"
#include "web/engine/form.h"

class TkelIWAccessReviewDlg : public TComponent {
  KEL_CLASS
 public:
  explicit TkelIWAccessReviewDlg(TComponent* AOwner);

  // Not owned; reads null once the manager is destroyed, whoever owns it.
  TkelSecurityManager* SecurityManager() const { return FSecurityManager; }
  void SetSecurityManager(TkelSecurityManager* Value) { FSecurityManager = Value; }
  // Not owned; handed to the page. Reads null once the layout manager is destroyed.
  TIWContainerLayout* LayoutMgr() const { return FLayoutMgr; }
  void SetLayoutMgr(TIWContainerLayout* Value) { FLayoutMgr = Value; }

  std::string FormCaption;

  // Creates the page in the current web session with the matrix filled and shows it; answers
  // false at once. Raises "You must specify a Security Controller" without a security manager and
  // the binding check's message for a binding without a data set, before any page exists.
  bool Execute();

 private:
  TComponentRef<TkelSecurityManager> FSecurityManager;
  TComponentRef<TIWContainerLayout> FLayoutMgr;
};

// TkelIWAuditDlg: the non-visual component an application puts on a page to let an administrator
// read the audit trail. Execute opens a TIWAuditForm in the current web session with the
// component's caption, layout manager and security manager, and returns at once. Who may open it
// is the application's to decide, as for the security settings.
#pragma once

#include <string>

#include "core_interface/security_manager.h"
#include "rtl/component.h"
#include "web/engine/form.h"

class TkelIWAuditDlg : public TComponent {
  KEL_CLASS
 public:
  explicit TkelIWAuditDlg(TComponent* AOwner);

  // Not owned; reads null once the manager is destroyed, whoever owns it.
  TkelSecurityManager* SecurityManager() const { return FSecurityManager; }
  void SetSecurityManager(TkelSecurityManager* Value) { FSecurityManager = Value; }
  // Not owned; handed to the page. Reads null once the layout manager is destroyed.
  TIWContainerLayout* LayoutMgr() const { return FLayoutMgr; }
  void SetLayoutMgr(TIWContainerLayout* Value) { FLayoutMgr = Value; }

  std::string FormCaption;

  // Creates and shows the page with the newest entries; answers false, as the page stays open.
  // Raises Exception "You must specify a Security Controller" without a security manager.
  virtual bool Execute();

 private:
  TComponentRef<TkelSecurityManager> FSecurityManager;
  TComponentRef<TIWContainerLayout> FLayoutMgr;
};

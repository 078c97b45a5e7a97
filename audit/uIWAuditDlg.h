// TkelIWAuditDlg: the non-visual component an application puts on a page to let an administrator
// read the audit trail. Execute opens a TIWAuditForm in the current web session with the
// component's caption, layout manager and security manager, and returns at once. Who may open it
// is the application's to decide, as for the security settings.
#pragma once

#include "security/manager_page_dlg.h"

class TkelIWAuditDlg : public TkelIWManagerPageDlg {
  KEL_CLASS
 public:
  explicit TkelIWAuditDlg(TComponent* AOwner);

  // Creates and shows the page with the newest entries; answers false, as the page stays open.
  // Raises Exception "You must specify a Security Controller" without a security manager.
  virtual bool Execute();
};

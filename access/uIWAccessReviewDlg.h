// uIWAccessReviewDlg: TkelIWAccessReviewDlg, the non-visual component that opens the access-review
// page (TIWAccessReviewForm) on an application's security manager. The application decides who
// may open it (the demo: holders of SecurityAdmin).
#pragma once

#include "security/manager_page_dlg.h"

class TkelIWAccessReviewDlg : public TkelIWManagerPageDlg {
  KEL_CLASS
 public:
  explicit TkelIWAccessReviewDlg(TComponent* AOwner);

  // Creates the page in the current web session with the matrix filled and shows it; answers
  // false at once. Raises "You must specify a Security Controller" without a security manager and
  // the binding check's message for a binding without a data set, before any page exists.
  bool Execute();
};

// The Users tab's buttons: add, edit and remove a user, give and take a user's permission.
#include "uIWSecDlgForm.h"

void TIWSecDlgForm::btAddUserClick(TObject*) {}

void TIWSecDlgForm::btEditUserClick(TObject*) {}

void TIWSecDlgForm::btRemoveClick(TObject*) {}

void TIWSecDlgForm::btAddPermissonClick(TObject*) {}

void TIWSecDlgForm::btRemovePermissionClick(TObject*) {}

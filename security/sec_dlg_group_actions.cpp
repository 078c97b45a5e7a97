// The Groups tab's buttons: add, edit and remove a group, give and take a group's permission.
#include "uIWSecDlgForm.h"

void TIWSecDlgForm::btAddGroupClick(TObject*) {}

void TIWSecDlgForm::btEditGroupClick(TObject*) {}

void TIWSecDlgForm::btAddPermGroupClick(TObject*) {}

void TIWSecDlgForm::btRemovePermGroupClick(TObject*) {}

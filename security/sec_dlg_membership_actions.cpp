// The Membership tab's buttons: put a user into a group, take a member out, delete a user.
#include "uIWSecDlgForm.h"

void TIWSecDlgForm::btAddPermMembersClick(TObject*) {}

void TIWSecDlgForm::btRemovePermMembersClick(TObject*) {}

void TIWSecDlgForm::btRemoveMembersClick(TObject*) {}

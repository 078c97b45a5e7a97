#include "security/uIWEditUserForm.h"

#include "core_interface/password_hash.h"
#include "rtl/typinfo.h"
#include "core_interface/user_bindary.h"

const TClassInfo& TIWEditUserForm::StaticClassInfo() {
  using F = TIWEditUserForm;
  static const TClassInfo info = TClassBuilder<F>("TIWEditUserForm", &TIWRecordEditForm::StaticClassInfo())
                                     .KEL_FIELD(F, IWRegion2)
                                     .KEL_FIELD(F, IWImageFile1)
                                     .KEL_FIELD(F, lbFormPolicy)
                                     .KEL_FIELD(F, IWRegion1)
                                     .KEL_FIELD(F, lbUserName)
                                     .KEL_FIELD(F, edUserName)
                                     .KEL_FIELD(F, lbFullName)
                                     .KEL_FIELD(F, edFullName)
                                     .KEL_FIELD(F, lbPassword)
                                     .KEL_FIELD(F, edPassword)
                                     .KEL_FIELD(F, lbVerify)
                                     .KEL_FIELD(F, edVerify)
                                     .KEL_FIELD(F, IWLabel1)
                                     .KEL_FIELD(F, lbAccessCount)
                                     .KEL_FIELD(F, cbEnabled)
                                     .KEL_FIELD(F, IWLabel3)
                                     .KEL_FIELD(F, lbCreatedDate)
                                     .KEL_FIELD(F, IWLabel5)
                                     .KEL_FIELD(F, lbLastAccess)
                                     .KEL_FIELD(F, cbOK)
                                     .KEL_FIELD(F, btCancel)
                                     .KEL_FIELD(F, lbMessage)
                                     .KEL_FIELD(F, dsUsers)
                                     .Event("OnChange", &F::OnChange)
                                     .KEL_METHOD(F, cbOKClick)
                                     .KEL_METHOD(F, btCancelClick)
                                     .Build();
  return info;
}
KEL_REGISTER_CLASS(TIWEditUserForm)

void TIWEditUserForm::Bind(const TkelUserBindary& Users) {
  BindRecordSource(Users);
  BindColumn(*edUserName, Users.UserNameField());
  BindColumn(*edFullName, Users.FullNameField());
  BindColumn(*edPassword, Users.PasswordField());
  BindColumn(*lbAccessCount, Users.AccessCountField());
  BindColumn(*lbCreatedDate, Users.CreatedDateField());
  BindColumn(*lbLastAccess, Users.LastAccessField());
  BindColumn(*cbEnabled, Users.EnabledField());
}

void TIWEditUserForm::cbOKClick(TObject*) {
  // The typed texts are wiped when the click ends, whatever it does.
  const TWipeOnExit wipePassword(edPassword->Text), wipeVerify(edVerify->Text);
  lbMessage->SetCaption("");
  // Any difference refuses, one box empty included; both empty keep the stored hash.
  if (edVerify->Text != edPassword->Text) {
    ForgetTypedPassword();
    lbMessage->SetCaption("The passwords do not match.");
    return;
  }
  try {
    PostAndClose(OnChange);
  } catch (...) {
    // The browser shows a masked edit empty again, so the user types the password anew.
    ForgetTypedPassword();
    throw;
  }
}

void TIWEditUserForm::btCancelClick(TObject*) {
  const TWipeOnExit wipePassword(edPassword->Text), wipeVerify(edVerify->Text);
  Release();  // which drops the insert or edit
}

void TIWEditUserForm::ForgetTypedPassword() {
  TDataSet& rows = RecordDataSet();
  if (edPassword->DataField().empty() || (rows.State() != dsEdit && rows.State() != dsInsert)) return;
  TField* field = rows.FieldByName(edPassword->DataField());
  field->SetValue(field->OldValue());
}

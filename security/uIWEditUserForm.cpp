#include "security/uIWEditUserForm.h"

#include "core_interface/password_hash.h"
#include "rtl/typinfo.h"
#include "core_interface/user_bindary.h"

const TClassInfo& TIWEditUserForm::StaticClassInfo() {
  using F = TIWEditUserForm;
  static const TClassInfo info = TClassBuilder<F>("TIWEditUserForm", &TIWRecordEditForm::StaticClassInfo())
                                     .Field("IWRegion2", &F::IWRegion2)
                                     .Field("IWImageFile1", &F::IWImageFile1)
                                     .Field("lbFormPolicy", &F::lbFormPolicy)
                                     .Field("IWRegion1", &F::IWRegion1)
                                     .Field("lbUserName", &F::lbUserName)
                                     .Field("edUserName", &F::edUserName)
                                     .Field("lbFullName", &F::lbFullName)
                                     .Field("edFullName", &F::edFullName)
                                     .Field("lbPassword", &F::lbPassword)
                                     .Field("edPassword", &F::edPassword)
                                     .Field("lbVerify", &F::lbVerify)
                                     .Field("edVerify", &F::edVerify)
                                     .Field("IWLabel1", &F::IWLabel1)
                                     .Field("lbAccessCount", &F::lbAccessCount)
                                     .Field("cbEnabled", &F::cbEnabled)
                                     .Field("IWLabel3", &F::IWLabel3)
                                     .Field("lbCreatedDate", &F::lbCreatedDate)
                                     .Field("IWLabel5", &F::IWLabel5)
                                     .Field("lbLastAccess", &F::lbLastAccess)
                                     .Field("cbOK", &F::cbOK)
                                     .Field("btCancel", &F::btCancel)
                                     .Field("lbMessage", &F::lbMessage)
                                     .Field("dsUsers", &F::dsUsers)
                                     .Event("OnChange", &F::OnChange)
                                     .Method("cbOKClick", &F::cbOKClick)
                                     .Method("btCancelClick", &F::btCancelClick)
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
  lbMessage->Caption.clear();
  // Any difference refuses, one box empty included; both empty keep the stored hash.
  if (edVerify->Text != edPassword->Text) {
    ForgetTypedPassword();
    lbMessage->Caption = "The passwords do not match.";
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
  CancelAndClose();
}

void TIWEditUserForm::ForgetTypedPassword() {
  TDataSet& rows = RecordDataSet();
  if (edPassword->DataField().empty() || (rows.State() != dsEdit && rows.State() != dsInsert)) return;
  TField* field = rows.FieldByName(edPassword->DataField());
  field->SetValue(field->OldValue());
}

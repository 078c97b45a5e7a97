// uIWEditUserForm: the page that adds or edits one user record. Its data-aware controls show the
// current record of the users data set that the opener bound it to: user name, full name and the
// masked password, which never shows the stored hash (left empty on an existing user, the stored
// hash stays; typed, the users table's password hook stores a new hash), with the access count,
// creation date, last access and the enabled flag. OK refuses to post while the password and
// verify boxes differ (one of them empty included), and otherwise posts and reports the user name.
#pragma once

#include <functional>
#include <string>

#include "web/controls/button.h"
#include "web/controls/containers.h"
#include "web/controls/image_file.h"
#include "web/controls/label.h"
#include "rtl/object.h"
#include "security/record_edit_form.h"

class TkelUserBindary;

// A user was added, edited or deleted: the sender and the user's name.
using TkelUserEvent = std::function<void(TObject* Sender, const std::string& UserName)>;

class TIWEditUserForm : public TIWRecordEditForm {
  KEL_CLASS
 public:
  explicit TIWEditUserForm(TComponent* AOwner) : TIWRecordEditForm(AOwner) {}

  // The layout's controls (resources/layouts/TIWEditUserForm.dfm).
  TIWRegion* IWRegion2 = nullptr;
  TIWImageFile* IWImageFile1 = nullptr;
  TIWLabel* lbFormPolicy = nullptr;
  TIWRegion* IWRegion1 = nullptr;
  TIWLabel* lbUserName = nullptr;
  TIWDBEdit* edUserName = nullptr;
  TIWLabel* lbFullName = nullptr;
  TIWDBEdit* edFullName = nullptr;
  TIWLabel* lbPassword = nullptr;
  TIWDBEdit* edPassword = nullptr;
  TIWLabel* lbVerify = nullptr;
  TIWEdit* edVerify = nullptr;
  TIWLabel* IWLabel1 = nullptr;
  TIWDBLabel* lbAccessCount = nullptr;
  TIWDBCheckBox* cbEnabled = nullptr;
  TIWLabel* IWLabel3 = nullptr;
  TIWDBLabel* lbCreatedDate = nullptr;
  TIWLabel* IWLabel5 = nullptr;
  TIWDBLabel* lbLastAccess = nullptr;
  TIWButton* cbOK = nullptr;
  TIWButton* btCancel = nullptr;
  TIWLabel* lbMessage = nullptr;  // why OK left the page open
  TDataSource* dsUsers = nullptr;

  // Called after OK saved the record, with this page and the user name as stored.
  TkelUserEvent OnChange;

  // Binds the data-aware controls to the columns that Users names and dsUsers to its data set.
  void Bind(const TkelUserBindary& Users);

  void cbOKClick(TObject* Sender);
  void btCancelClick(TObject* Sender);

 protected:
  TDataSource& RecordSource() const override { return *dsUsers; }
  const TIWDBEdit& NameEdit() const override { return *edUserName; }

 private:
  // Puts the password column back to its stored value, so a typed password that was not saved
  // is kept nowhere.
  void ForgetTypedPassword();
};

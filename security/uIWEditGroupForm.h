// uIWEditGroupForm: the page that adds or edits one group record, its name and description,
// through data-aware edits on the groups data set that the opener bound it to. OK posts and
// reports the group name; Cancel drops the change.
#pragma once

#include <functional>
#include <string>

#include "web/controls/button.h"
#include "web/controls/containers.h"
#include "web/controls/image_file.h"
#include "web/controls/label.h"
#include "rtl/object.h"
#include "security/record_edit_form.h"

class TkelGroupBindary;

// A group was added, edited or deleted: the sender and the group's name.
using TkelGroupEvent = std::function<void(TObject* Sender, const std::string& GroupName)>;

class TIWEditGroupForm : public TIWRecordEditForm {
  KEL_CLASS
 public:
  explicit TIWEditGroupForm(TComponent* AOwner) : TIWRecordEditForm(AOwner) {}

  // The layout's controls (resources/layouts/TIWEditGroupForm.dfm).
  TIWRegion* IWRegion2 = nullptr;
  TIWImageFile* IWImageFile1 = nullptr;
  TIWLabel* lbFormPolicy = nullptr;
  TIWRegion* IWRegion1 = nullptr;
  TIWLabel* lbGroupName = nullptr;
  TIWDBEdit* edGroupName = nullptr;
  TIWLabel* lbGroupDescription = nullptr;
  TIWDBEdit* edGroupDescription = nullptr;
  TIWButton* cbOK = nullptr;
  TIWButton* btCancel = nullptr;
  TDataSource* dsGroups = nullptr;

  // Called after OK saved the record, with this page and the group name as stored.
  TkelGroupEvent OnChange;

  // Binds the two edits to the columns that Groups names and dsGroups to its data set.
  void Bind(const TkelGroupBindary& Groups);

  void cbOKClick(TObject* Sender);
  void btCancelClick(TObject* Sender);

 protected:
  TDataSource& RecordSource() const override { return *dsGroups; }
  const TIWDBEdit& NameEdit() const override { return *edGroupName; }
};

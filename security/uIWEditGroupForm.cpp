#include "security/uIWEditGroupForm.h"

#include "core_interface/group_bindary.h"
#include "rtl/typinfo.h"

const TClassInfo& TIWEditGroupForm::StaticClassInfo() {
  using F = TIWEditGroupForm;
  static const TClassInfo info = TClassBuilder<F>("TIWEditGroupForm", &TIWRecordEditForm::StaticClassInfo())
                                     .KEL_FIELD(F, IWRegion2)
                                     .KEL_FIELD(F, IWImageFile1)
                                     .KEL_FIELD(F, lbFormPolicy)
                                     .KEL_FIELD(F, IWRegion1)
                                     .KEL_FIELD(F, lbGroupName)
                                     .KEL_FIELD(F, edGroupName)
                                     .KEL_FIELD(F, lbGroupDescription)
                                     .KEL_FIELD(F, edGroupDescription)
                                     .KEL_FIELD(F, cbOK)
                                     .KEL_FIELD(F, btCancel)
                                     .KEL_FIELD(F, dsGroups)
                                     .Event("OnChange", &F::OnChange)
                                     .KEL_METHOD(F, cbOKClick)
                                     .KEL_METHOD(F, btCancelClick)
                                     .Build();
  return info;
}
KEL_REGISTER_CLASS(TIWEditGroupForm)

void TIWEditGroupForm::Bind(const TkelGroupBindary& Groups) {
  BindRecordSource(Groups);
  BindColumn(*edGroupName, Groups.GroupNameField());
  BindColumn(*edGroupDescription, Groups.GroupDescriptionField());
}

void TIWEditGroupForm::cbOKClick(TObject*) { PostAndClose(OnChange); }

void TIWEditGroupForm::btCancelClick(TObject*) { Release(); }  // which drops the insert or edit

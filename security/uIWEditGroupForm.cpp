#include "security/uIWEditGroupForm.h"

#include "core_interface/group_bindary.h"
#include "rtl/typinfo.h"

const TClassInfo& TIWEditGroupForm::StaticClassInfo() {
  using F = TIWEditGroupForm;
  static const TClassInfo info = TClassBuilder<F>("TIWEditGroupForm", &TIWRecordEditForm::StaticClassInfo())
                                     .Field("IWRegion2", &F::IWRegion2)
                                     .Field("IWImageFile1", &F::IWImageFile1)
                                     .Field("lbFormPolicy", &F::lbFormPolicy)
                                     .Field("IWRegion1", &F::IWRegion1)
                                     .Field("lbGroupName", &F::lbGroupName)
                                     .Field("edGroupName", &F::edGroupName)
                                     .Field("lbGroupDescription", &F::lbGroupDescription)
                                     .Field("edGroupDescription", &F::edGroupDescription)
                                     .Field("cbOK", &F::cbOK)
                                     .Field("btCancel", &F::btCancel)
                                     .Field("dsGroups", &F::dsGroups)
                                     .Event("OnChange", &F::OnChange)
                                     .Method("cbOKClick", &F::cbOKClick)
                                     .Method("btCancelClick", &F::btCancelClick)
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

void TIWEditGroupForm::btCancelClick(TObject*) { CancelAndClose(); }

#include "rtl/data_module.h"

#include "rtl/typinfo.h"

const TClassInfo& TDataModule::StaticClassInfo() {
  static const TClassInfo info = TClassBuilder<TDataModule>("TDataModule", &TComponent::StaticClassInfo()).Build();
  return info;
}
KEL_REGISTER_CLASS(TDataModule)

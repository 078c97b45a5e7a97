#include "data/dataset.h"
#include "rtl/typinfo.h"

const TClassInfo& TDataSource::StaticClassInfo() {
  static const TClassInfo info = TClassBuilder<TDataSource>("TDataSource", &TComponent::StaticClassInfo())
                                     .Prop("DataSet", &TDataSource::DataSet, &TDataSource::SetDataSet)
                                     .Build();
  return info;
}
KEL_REGISTER_CLASS(TDataSource)

TDataSource::TDataSource(TComponent* AOwner) : TComponent(AOwner) {}

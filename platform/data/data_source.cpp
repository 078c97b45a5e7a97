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

void TDataSource::SetDataSet(TDataSet* Value) {
  if (Value == FDataSet) return;
  if (FDataSet != nullptr) RemoveFreeNotification(FDataSet);
  FDataSet = Value;
  if (FDataSet != nullptr) FreeNotification(FDataSet);
}

void TDataSource::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FDataSet) FDataSet = nullptr;
}

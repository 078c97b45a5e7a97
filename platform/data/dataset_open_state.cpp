#include "data/dataset_open_state.h"

#include "data/dataset.h"

void WithDataSetsOpen(const std::vector<TDataSet*>& DataSets, const std::function<void()>& Body) {
  std::vector<bool> wasOpen;
  wasOpen.reserve(DataSets.size());
  for (TDataSet* d : DataSets) wasOpen.push_back(d->Active());
  auto restore = [&] {
    for (std::size_t i = 0; i < DataSets.size(); ++i)
      if (!wasOpen[i]) DataSets[i]->Close();
  };
  try {
    for (TDataSet* d : DataSets) d->Open();
    Body();
  } catch (...) {
    restore();
    throw;
  }
  restore();
}

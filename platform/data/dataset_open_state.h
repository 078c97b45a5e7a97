// Work that needs data sets open, and leaves each as open or closed as it found it.
#pragma once

#include <functional>
#include <vector>

class TDataSet;

// Remembers which of DataSets are open, opens them all in list order and runs Body. Afterwards,
// also when an opening or Body raised, closes in list order (not in reverse) each one that was
// closed before; an error then goes on to the caller.
void WithDataSetsOpen(const std::vector<TDataSet*>& DataSets, const std::function<void()>& Body);

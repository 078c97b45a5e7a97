// TTextIndex: the record numbers of a data set by the text of one field, so that a lookup of
// equal text costs the same whatever the number of records.
//
// An open-addressing table, at most half full, of small slots: the hash of a text, the first
// record with that text and the group of all of them in record order. The slot's text is its
// first record's text, asked of the data set (TextOf), so the index keeps no copy of the texts
// and a hit touches the record the caller reads next anyway.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class TTextIndex {
 public:
  using TTextOf = std::function<std::string(int RecNo)>;
  struct TSlot {
    std::uint64_t Hash = 0;
    int First = -1;  // -1: free
    int Group = -1;  // in FGroups
  };

  TTextIndex(int RecordCount, const TTextOf& TextOf);
  // The slot of the records whose text is Text, or null when there are none.
  const TSlot* Find(const std::string& Text, const TTextOf& TextOf) const;
  // The records of a slot, in record order.
  const std::vector<int>& Records(const TSlot& Slot) const { return FGroups[static_cast<std::size_t>(Slot.Group)]; }

 private:
  std::size_t Home(std::uint64_t Hash) const { return static_cast<std::size_t>(Hash) & (FSlots.size() - 1); }
  std::vector<TSlot> FSlots;  // a power of two in size
  std::vector<std::vector<int>> FGroups;
};

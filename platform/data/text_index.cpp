#include "data/text_index.h"

namespace {
std::uint64_t HashOf(const std::string& Text) {
  std::uint64_t h = std::hash<std::string>()(Text);
  // Mixed so that the low bits, which pick the slot, depend on all of the hash.
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdull;
  return h ^ (h >> 33);
}
}  // namespace

TTextIndex::TTextIndex(int RecordCount, const TTextOf& TextOf) {
  std::size_t size = 16;
  while (size < 2 * static_cast<std::size_t>(RecordCount)) size *= 2;
  FSlots.resize(size);
  std::vector<std::string> texts;  // each record's text, asked once
  texts.reserve(static_cast<std::size_t>(RecordCount));
  for (int r = 0; r < RecordCount; ++r) {
    texts.push_back(TextOf(r));
    const std::string& text = texts.back();
    std::uint64_t hash = HashOf(text);
    for (std::size_t i = Home(hash);; i = (i + 1) & (FSlots.size() - 1)) {
      TSlot& slot = FSlots[i];
      if (slot.First < 0) {
        slot = {hash, r, static_cast<int>(FGroups.size())};
        FGroups.push_back({r});
        break;
      }
      if (slot.Hash == hash && texts[static_cast<std::size_t>(slot.First)] == text) {
        FGroups[static_cast<std::size_t>(slot.Group)].push_back(r);
        break;
      }
    }
  }
}

const TTextIndex::TSlot* TTextIndex::Find(const std::string& Text, const TTextOf& TextOf) const {
  std::uint64_t hash = HashOf(Text);
  for (std::size_t i = Home(hash);; i = (i + 1) & (FSlots.size() - 1)) {
    const TSlot& slot = FSlots[i];
    if (slot.First < 0) return nullptr;
    if (slot.Hash == hash && TextOf(slot.First) == Text) return &slot;
  }
}

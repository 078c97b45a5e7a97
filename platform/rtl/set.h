// TSet<E>: a set of the members of a small enumeration, as the host's "set of".
#pragma once

#include <cstdint>
#include <initializer_list>

template <class E>
class TSet {
 public:
  TSet() = default;
  TSet(std::initializer_list<E> members) {
    for (E m : members) Include(m);
  }
  static TSet FromBits(std::uint64_t bits) {
    TSet s;
    s.FBits = bits;
    return s;
  }
  std::uint64_t Bits() const { return FBits; }
  bool Contains(E m) const { return (FBits >> static_cast<unsigned>(m)) & 1u; }
  void Include(E m) { FBits |= std::uint64_t{1} << static_cast<unsigned>(m); }
  void Exclude(E m) { FBits &= ~(std::uint64_t{1} << static_cast<unsigned>(m)); }
  bool Empty() const { return FBits == 0; }
  bool operator==(const TSet&) const = default;

 private:
  std::uint64_t FBits = 0;
};

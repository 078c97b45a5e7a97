#include "data/marker_scope.h"

namespace {
thread_local TMarkerScope* tl_Scope = nullptr;
}  // namespace

TMarkerScope::TMarkerScope() : FOutermost(tl_Scope == nullptr) {
  if (FOutermost) tl_Scope = this;
}

TMarkerScope::~TMarkerScope() {
  if (FOutermost) tl_Scope = nullptr;
}

const TMarkerScope::TLook* TMarkerScope::Kept(std::uint64_t Database) {
  if (tl_Scope == nullptr) return nullptr;
  for (const TLook& Look : tl_Scope->FLooks)
    if (Look.Database == Database) return &Look;
  return nullptr;
}

void TMarkerScope::Keep(const TLook& Look) {
  if (tl_Scope == nullptr) return;
  for (TLook& Kept : tl_Scope->FLooks)
    if (Kept.Database == Look.Database) {
      Kept = Look;
      return;
    }
  tl_Scope->FLooks.push_back(Look);
}

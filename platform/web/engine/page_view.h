// What the browser shows of a page, control by control, brought up to date after an event with
// the changes the browser runtime patches in place. A control that tracks its changes is not
// rendered again while neither its change stamp nor the layout of its page moved, and a tree
// only in the items that changed; the others are rendered again and compared.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "web/engine/control.h"
#include "web/engine/form.h"

// One leaf control as the browser shows it: the control and its change stamp at the look. A
// control that cannot tell its changes in parts keeps its HTML
// (parts marked); one that can (a tree) keeps its start tag, the stamp its changes were taken at,
// and hashes of its parts by key and of the rest of its content (the frame around the parts).
struct TLeafView {
  bool Showing = false;
  const TIWControl* Control = nullptr;
  std::uint64_t Stamp = 0;
  std::uint64_t Naming = 0;  // its container's naming stamp at the look
  TPartedHtml Html;
  std::string StartTag;
  std::uint64_t Seen = 0;
  std::uint64_t FrameHash = 0;
  std::unordered_map<int, std::uint64_t> PartHashes;  // by key: only the parts the browser has
};

// A container's own markup (start tag and frame), "" when it is not showing, and the container
// and its change stamp at the look.
struct TFrameView {
  std::string Html;
  const TIWControl* Control = nullptr;
  std::uint64_t Stamp = 0;
};

struct TPageView {
  TPageView() = default;
  TPageView(TPageView&&) = default;  // not copied: Places points into the maps
  TPageView& operator=(TPageView&&) = default;

  std::unordered_map<std::string, TLeafView> Leaves;
  std::unordered_map<std::string, TFrameView> Frames;
  // Each control's entry where the last look over the page found it, in the order of the walk:
  // the next look finds the entry of a control at the same place under the same name there,
  // without hashing its name. (Entries are never erased, so the pointers stay valid.)
  struct TPlace {
    const TIWControl* Control = nullptr;
    const std::string* Name = nullptr;
    TLeafView* Leaf = nullptr;
    TFrameView* Frame = nullptr;
  };
  std::vector<TPlace> Places;
  std::set<std::string> Styles;  // the style classes the browser has
  // The page's layout stamp and colour (behind the controls that have none of their own).
  std::uint64_t LayoutStamp = 0;
  TColor PageColor = clNone;
};

TPageView LookAt(const TIWAppForm& Page);

// Takes the control's entry again (after a value was applied to it).
void LookAgain(const TIWControl& Control, TPageView& View);

// Brings View up to what Page shows now and answers the changes as {"controls":[...],
// "styles":{...}}, or nothing when they cannot be patched in place (a container or a control
// appeared, went or changed its own markup); View is then of no further use.
std::optional<nlohmann::json> UpdateView(TPageView& View, const TIWAppForm& Page);

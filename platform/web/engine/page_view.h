// What the browser shows of a page, control by control, brought up to date after an event with
// the changes the browser runtime patches in place. A control that tells what changed in its
// content (a tree) is looked at again only where it changed: its start tag, and the parts it
// names; the others are rendered again and compared.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "web/engine/control.h"
#include "web/engine/form.h"

// One leaf control as the browser shows it. A control that cannot tell its changes keeps its
// HTML (parts marked); one that can keeps its start tag, the stamp its changes were taken at, and
// hashes of its parts by key and of the rest of its content (the frame around the parts).
struct TLeafView {
  bool Showing = false;
  TPartedHtml Html;
  const TIWControl* Tracked = nullptr;  // the control whose changes were taken
  std::string StartTag;
  std::uint64_t Seen = 0;
  std::uint64_t FrameHash = 0;
  std::vector<std::uint64_t> PartHashes;  // by key
};

// A container keeps its own markup (start tag and frame), "" when it is not showing.
struct TPageView {
  std::map<std::string, TLeafView> Leaves;
  std::map<std::string, std::string> Frames;
  std::set<std::string> Styles;  // the style classes the browser has
};

TPageView LookAt(const TIWAppForm& Page);

// Takes the control's entry again (after a value was applied to it).
void LookAgain(const TIWControl& Control, TPageView& View);

// Brings View up to what Page shows now and answers the changes as {"controls":[...],
// "styles":{...}}, or nothing when they cannot be patched in place (a container or a control
// appeared, went or changed its own markup); View is then of no further use.
std::optional<nlohmann::json> UpdateView(TPageView& View, const TIWAppForm& Page);

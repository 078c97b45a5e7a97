// What the browser shows of a page, control by control, and the changes between two such views
// as the browser runtime patches them in place.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "web/engine/control.h"
#include "web/engine/form.h"

// A leaf control's HTML (its parts marked) and a container's own markup (start tag and frame),
// "" for what is not showing.
struct TPageView {
  std::map<std::string, TPartedHtml> Leaves;
  std::map<std::string, std::string> Frames;
  std::map<std::string, std::string> Styles;
  std::set<std::string> Retyped;  // inputs rendered again whether or not they changed
};

TPageView LookAt(const TIWAppForm& Page);

// Takes the control's entry again (after a value was applied to it).
void LookAgain(const TIWControl& Control, TPageView& View);

// The changes from Before to After as {"controls":[...], "styles":{...}}, or nothing when they
// cannot be patched in place (a container or a control appeared, went or changed its own markup).
std::optional<nlohmann::json> PagePatch(const TPageView& Before, const TPageView& After);

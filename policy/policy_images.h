// URLs under which the form-policy pages' web images are served (registered by the dialog), and
// the image of each policy type.
#pragma once

#include <cctype>
#include <cstdint>
#include <string>
#include <utility>

inline constexpr char kDisableImageURL[] = "/files/disable.gif";
inline constexpr char kHideImageURL[] = "/files/hide.gif";
inline constexpr char kCustomImageURL[] = "/files/custom.gif";
inline constexpr char kReadOnlyImageURL[] = "/files/readonly.gif";
inline constexpr char kComponentImageURL[] = "/files/component.gif";
inline constexpr char kCompTypeImageURL[] = "/files/comptype.gif";
inline constexpr char kPolicyImageURL[] = "/files/policy.gif";

// The image of a policy type code (0 to 3); empty for any other code.
inline std::string PolicyTypeImage(std::int64_t TypeCode) {
  switch (TypeCode) {
    case 0: return kDisableImageURL;
    case 1: return kHideImageURL;
    case 2: return kCustomImageURL;
    case 3: return kReadOnlyImageURL;
    default: return "";
  }
}

// The image code of a component class, by its name in any case: 1 labels, 2 edits, 3 buttons, 4
// check boxes, 5 radio buttons, 6 menu items, 7 list boxes, 8 memos, 9 any other class. The web
// designer page and the desktop policy dialog share it.
inline int ClassImageCode(const std::string& ClassName) {
  static const std::pair<const char*, int> kClassImages[] = {
      {"TLABEL", 1},       {"TDBTEXT", 1},   {"TEDIT", 2},     {"TDBEDIT", 2},    {"TBUTTON", 3},
      {"TBITBTN", 3},      {"TCHECKBOX", 4}, {"TDBCHECKBOX", 4}, {"TRADIOBUTTON", 5}, {"TMENUITEM", 6},
      {"TLISTBOX", 7},     {"TDBLISTBOX", 7}, {"TMEMO", 8},     {"TDBMEMO", 8},
  };
  std::string upper = ClassName;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (const auto& [name, image] : kClassImages)
    if (upper == name) return image;
  return 9;
}

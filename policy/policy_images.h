// URLs under which the form-policy pages' web images are served (registered by the dialog), and
// the image of each policy type.
#pragma once

#include <cstdint>
#include <string>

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

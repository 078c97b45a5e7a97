// URLs under which the administration page's web images are served (registered by the page).
#pragma once

inline constexpr char kUserImageURL[] = "/files/user.gif";
inline constexpr char kGroupsImageURL[] = "/files/groups.gif";
inline constexpr char kPermissionImageURL[] = "/files/permission.gif";
inline constexpr char kUserPermissionImageURL[] = "/files/userpermission.gif";

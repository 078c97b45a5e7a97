#include "bench_sizes.h"

std::string BenchUserName(int I) { return "user" + std::to_string(I); }

TSecurityRows MakeBenchRows(const TBenchSize& Size) {
  TSecurityRows rows;
  auto user = BenchUserName;
  auto group = [](int i) { return "group" + std::to_string(i); };
  auto permission = [](int i) { return "Permission" + std::to_string(i); };
  for (int p = 0; p < Size.Permissions; ++p) rows.Permissions.push_back({permission(p)});
  rows.Permissions.push_back({"SecurityAdmin"});
  for (int u = 0; u < Size.Users; ++u)
    rows.Users.push_back({.UserName = user(u), .Password = kBenchPassword, .FullName = "User " + user(u)});
  for (int g = 0; g < Size.Groups; ++g) rows.Groups.push_back({group(g), "Group " + group(g)});
  for (int u = 0; u < Size.Users; ++u)
    for (int k = 0; k < Size.UserPermissions / Size.Users; ++k)
      rows.UserPermissions.push_back({user(u), permission((u + k) % Size.Permissions)});
  for (int u = 0; u < kBenchAdmins && u < Size.Users; ++u) rows.UserPermissions.push_back({user(u), "SecurityAdmin"});
  for (int g = 0; g < Size.Groups; ++g)
    for (int k = 0; k < Size.GroupPermissions / Size.Groups; ++k)
      rows.GroupPermissions.push_back({group(g), permission((g + k) % Size.Permissions)});
  for (int u = 0; u < Size.Users; ++u)
    for (int k = 0; k < Size.Members / Size.Users; ++k) rows.Members.push_back({user(u), group((u + k) % Size.Groups)});
  return rows;
}

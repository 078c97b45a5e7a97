// The security database at the three sizes every benchmark measures, so growth shows: rows of the
// six tables, and an administrator ("admin", holding SecurityAdmin) that load runs sign in as.
#pragma once

#include "security_fixture.h"

struct TBenchSize {
  const char* Name;
  int Users, Permissions, UserPermissions, Groups, GroupPermissions, Members;
};

inline constexpr TBenchSize kBenchSizes[] = {
    {"small", 20, 10, 100, 4, 20, 80},
    {"medium", 200, 50, 1000, 20, 200, 1000},
    {"large", 2000, 500, 10000, 200, 2000, 10000},
};

inline constexpr const char* kBenchAdmin = "admin";
inline constexpr const char* kBenchAdminPassword = "bench-admin-pw";

// Owner i is given the names (i + k) mod n for k below its share, so every pair is unique. The
// administrator comes on top of the counted rows.
TSecurityRows MakeBenchRows(const TBenchSize& Size);

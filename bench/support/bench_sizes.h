// The security database at the three sizes every benchmark measures, so growth shows: rows of the
// six tables. Every user has the password kBenchPassword, so that load runs sign in as many users
// at once, and the first kBenchAdmins of them hold SecurityAdmin.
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

inline constexpr const char* kBenchPassword = "bench-user-pw";
inline constexpr int kBenchAdmins = 50;

// The name of user I (0-based).
std::string BenchUserName(int I);

// Owner i is given the names (i + k) mod n for k below its share, so every pair is unique. The
// SecurityAdmin grants come on top of the counted rows.
TSecurityRows MakeBenchRows(const TBenchSize& Size);

// The audit trail of a load test's database read back: whether its chain holds under the demo's
// key, and the users and user permissions that replaying its entries gives, for comparison with
// what the tables hold.
#pragma once

#include <map>
#include <regex>
#include <set>
#include <string>

struct TAuditReplay {
  std::string Verification;  // "intact", or the first break
  long Entries = 0;
  // User (of those whose names match Users) -> permissions.
  std::map<std::string, std::set<std::string>> Users;
};

// Database: a SQLite file or a PostgreSQL connection string; Key: the demo's key (its key file's
// first line).
TAuditReplay ReplayAuditTrail(const std::string& Database, const std::string& Key, const std::regex& Users);

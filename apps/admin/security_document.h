// The whole security database as one value: users with their permissions, groups with their
// permissions and members, and the permission rows (plain permissions and form policies), each
// list in name order, so that two equal databases give equal documents. Its JSON form is what
// `export` writes and `import` reads.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

class TAdminDatabase;

// The version of the document's layout; `import` refuses any other.
inline constexpr int kSecurityDocumentVersion = 1;

struct TUserEntry {
  std::string Name;
  std::optional<std::string> FullName;
  bool Enabled = true;
  std::optional<std::string> PasswordHash;  // left out of a document unless asked for
  std::int64_t AccessCount = 0;
  // ISO texts ("YYYY-MM-DD", "HH:MM:SS"), absent where the column is null.
  std::optional<std::string> CreatedDate, CreatedTime, LastAccessDate, LastAccessTime;
  std::vector<std::string> Permissions;
  bool operator==(const TUserEntry&) const = default;
};

struct TGroupEntry {
  std::string Name;
  std::optional<std::string> Description;
  std::vector<std::string> Permissions;
  std::vector<std::string> Members;  // user names
  bool operator==(const TGroupEntry&) const = default;
};

// A row of the permissions table: a plain permission (empty Form) or a policy of that form.
struct TPermissionEntry {
  std::string Name;
  std::string Form;
  std::optional<std::string> Items;
  std::optional<std::int64_t> Action;
  bool operator==(const TPermissionEntry&) const = default;
};

struct TSecurityDocument {
  std::vector<TUserEntry> Users;
  std::vector<TGroupEntry> Groups;
  std::vector<TPermissionEntry> Permissions;
};

// Reads every row of the six tables through the security manager's bindings. Hashes are read
// when WithHashes is set.
TSecurityDocument ReadDocument(TAdminDatabase& Database, bool WithHashes);
nlohmann::ordered_json ToJson(const TSecurityDocument& Document);
// Checks the whole document before anything is stored: the version, the types, the name rules,
// duplicates, and members that the document holds no user of. (A grant may name a permission
// that has no row, as the tables allow.) Raises
// Exception naming the first error with its JSON path ("$.groups[1].members[0]: ...").
TSecurityDocument FromJson(const nlohmann::json& Json);

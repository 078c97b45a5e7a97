#include "security_document.h"

#include <algorithm>
#include <map>
#include <set>

#include "admin_database.h"
#include "core_interface/name_rules.h"
#include "core_interface/security_manager.h"
#include "rtl/datetime.h"
#include "rtl/exception.h"

namespace {
std::optional<std::string> Text(const TField* Field) {
  if (Field == nullptr || Field->IsNull()) return std::nullopt;
  return Field->AsString();
}

// Calls Row on every row of the binding's data set, read afresh.
template <class TRow>
void EachRow(TkelBindary& Binding, TRow Row) {
  TDataSet& rows = Binding.OpenDataSet();
  for (rows.First(); !rows.Eof(); rows.Next()) Row(rows);
}

void Sort(std::vector<std::string>& Names) { std::sort(Names.begin(), Names.end()); }
}  // namespace

TSecurityDocument ReadDocument(TAdminDatabase& Database, bool WithHashes) {
  TkelSecurityManager& m = Database.Manager();
  TkelUserBindary& users = *m.UserBindary();
  TkelGroupBindary& groups = *m.GroupBindary();
  TkelPermissionBindary& permissions = *m.PermissionBindary();
  std::map<std::string, TUserEntry> userMap;
  EachRow(users, [&](TDataSet& r) {
    TUserEntry u;
    u.Name = r.FieldByName(users.UserNameField())->AsString();
    u.FullName = Text(r.FindField(users.FullNameField()));
    const TField* enabled = r.FindField(users.EnabledField());
    u.Enabled = enabled == nullptr || enabled->IsNull() || enabled->AsBoolean();
    if (WithHashes) u.PasswordHash = Text(r.FindField(users.PasswordField()));
    const TField* count = r.FindField(users.AccessCountField());
    u.AccessCount = count == nullptr || count->IsNull() ? 0 : count->AsInteger();
    u.CreatedDate = Text(r.FindField(users.CreatedDateField()));
    u.CreatedTime = Text(r.FindField(users.CreatedTimeField()));
    u.LastAccessDate = Text(r.FindField(users.LastAccessField()));
    u.LastAccessTime = Text(r.FindField(users.LastAccessTimeField()));
    userMap[u.Name] = std::move(u);
  });
  TkelUserAccessBindary& userGrants = *users.UserPermissions();
  EachRow(userGrants, [&](TDataSet& r) {
    auto it = userMap.find(r.FieldByName(userGrants.OwnerField())->AsString());
    if (it != userMap.end()) it->second.Permissions.push_back(r.FieldByName(userGrants.PermissionField())->AsString());
  });
  std::map<std::string, TGroupEntry> groupMap;
  EachRow(groups, [&](TDataSet& r) {
    TGroupEntry g;
    g.Name = r.FieldByName(groups.GroupNameField())->AsString();
    g.Description = Text(r.FindField(groups.GroupDescriptionField()));
    groupMap[g.Name] = std::move(g);
  });
  TkelGroupAccessBindary& groupGrants = *groups.GroupPermissions();
  EachRow(groupGrants, [&](TDataSet& r) {
    auto it = groupMap.find(r.FieldByName(groupGrants.OwnerField())->AsString());
    if (it != groupMap.end())
      it->second.Permissions.push_back(r.FieldByName(groupGrants.PermissionField())->AsString());
  });
  TkelGroupMembershipBindary& members = *groups.GroupMembershipBindary();
  EachRow(members, [&](TDataSet& r) {
    auto it = groupMap.find(r.FieldByName(members.GroupNameField())->AsString());
    if (it != groupMap.end()) it->second.Members.push_back(r.FieldByName(members.UserNameField())->AsString());
  });
  TSecurityDocument doc;
  EachRow(permissions, [&](TDataSet& r) {
    TPermissionEntry p;
    p.Name = r.FieldByName(permissions.KeyField())->AsString();
    p.Form = Text(r.FindField(permissions.FormNameField())).value_or("");
    p.Items = Text(r.FindField(permissions.ItemField()));
    const TField* action = r.FindField(permissions.ActionField());
    if (action != nullptr && !action->IsNull()) p.Action = action->AsInteger();
    doc.Permissions.push_back(std::move(p));
  });
  for (auto& [name, u] : userMap) {
    Sort(u.Permissions);
    doc.Users.push_back(std::move(u));
  }
  for (auto& [name, g] : groupMap) {
    Sort(g.Permissions);
    Sort(g.Members);
    doc.Groups.push_back(std::move(g));
  }
  std::sort(doc.Permissions.begin(), doc.Permissions.end(), [](const TPermissionEntry& a, const TPermissionEntry& b) {
    return std::tie(a.Form, a.Name) < std::tie(b.Form, b.Name);
  });
  return doc;
}

namespace {
template <class T>
nlohmann::ordered_json OrNull(const std::optional<T>& Value) {
  return Value ? nlohmann::ordered_json(*Value) : nlohmann::ordered_json(nullptr);
}
}  // namespace

nlohmann::ordered_json ToJson(const TSecurityDocument& Document) {
  nlohmann::ordered_json users = nlohmann::ordered_json::array(), groups = nlohmann::ordered_json::array(),
                         permissions = nlohmann::ordered_json::array();
  for (const TUserEntry& u : Document.Users) {
    nlohmann::ordered_json j{{"name", u.Name}, {"full_name", OrNull(u.FullName)}, {"enabled", u.Enabled}};
    if (u.PasswordHash) j["password_hash"] = *u.PasswordHash;
    j["access_count"] = u.AccessCount;
    j["created_date"] = OrNull(u.CreatedDate);
    j["created_time"] = OrNull(u.CreatedTime);
    j["last_access_date"] = OrNull(u.LastAccessDate);
    j["last_access_time"] = OrNull(u.LastAccessTime);
    j["permissions"] = u.Permissions;
    users.push_back(std::move(j));
  }
  for (const TGroupEntry& g : Document.Groups)
    groups.push_back({{"name", g.Name},
                      {"description", OrNull(g.Description)},
                      {"permissions", g.Permissions},
                      {"members", g.Members}});
  for (const TPermissionEntry& p : Document.Permissions)
    permissions.push_back(
        {{"name", p.Name}, {"form", p.Form}, {"items", OrNull(p.Items)}, {"action", OrNull(p.Action)}});
  return {
      {"schema_version", kSecurityDocumentVersion}, {"users", users}, {"groups", groups}, {"permissions", permissions}};
}

namespace {
// Reads a document, raising at the first error with the JSON path of the value at fault.
class TReader {
 public:
  [[noreturn]] static void Fail(const std::string& Path, const std::string& Message) {
    throw Exception(Path + ": " + Message);
  }
  static const nlohmann::json& Member(const nlohmann::json& Object, const std::string& Path, const char* Key) {
    auto it = Object.find(Key);
    if (it == Object.end()) Fail(Path, std::string("the member \"") + Key + "\" is missing");
    return *it;
  }
  static const nlohmann::json& Array(const nlohmann::json& Object, const std::string& Path, const char* Key) {
    const nlohmann::json& value = Member(Object, Path, Key);
    if (!value.is_array()) Fail(Path + "." + Key, "must be an array");
    return value;
  }
  static std::string String(const nlohmann::json& Value, const std::string& Path) {
    if (!Value.is_string()) Fail(Path, "must be a string");
    return Value.get<std::string>();
  }
  static std::optional<std::string> OptionalString(const nlohmann::json& Object, const std::string& Path,
                                                   const char* Key) {
    auto it = Object.find(Key);
    if (it == Object.end() || it->is_null()) return std::nullopt;
    return String(*it, Path + "." + Key);
  }
  // A date ("YYYY-MM-DD") or time of day ("HH:MM:SS") as export writes it, or nothing.
  static std::optional<std::string> Moment(const nlohmann::json& Object, const std::string& Path, const char* Key,
                                           bool IsDate) {
    std::optional<std::string> text = OptionalString(Object, Path, Key);
    if (!text) return text;
    const std::optional<TDateTime> value = ParseISODateTime(*text);
    if (!value || (IsDate ? DateToISO(*value) : TimeToISO(*value)) != *text)
      Fail(Path + "." + Key, IsDate ? "must be a date written YYYY-MM-DD" : "must be a time of day written HH:MM:SS");
    return text;
  }
  // A name that keeps the name rules.
  static std::string Name(const nlohmann::json& Value, const std::string& Path, const char* Noun) {
    std::string name = String(Value, Path);
    try {
      CheckName(Noun, name);
    } catch (const Exception& e) {
      Fail(Path, e.what());
    }
    return name;
  }
  static std::vector<std::string> Names(const nlohmann::json& Object, const std::string& Path, const char* Key,
                                        const char* Noun, const char* What) {
    const nlohmann::json& list = Array(Object, Path, Key);
    std::vector<std::string> names;
    std::set<std::string> seen;
    for (std::size_t i = 0; i < list.size(); ++i) {
      const std::string at = Path + "." + Key + "[" + std::to_string(i) + "]";
      std::string name = Name(list[i], at, Noun);
      if (!seen.insert(name).second) Fail(at, std::string("\"") + name + "\" is listed twice as " + What);
      names.push_back(std::move(name));
    }
    std::sort(names.begin(), names.end());
    return names;
  }
  static const nlohmann::json& Object(const nlohmann::json& Value, const std::string& Path) {
    if (!Value.is_object()) Fail(Path, "must be an object");
    return Value;
  }
};
}  // namespace

TSecurityDocument FromJson(const nlohmann::json& Json) {
  using R = TReader;
  R::Object(Json, "$");
  const nlohmann::json& version = R::Member(Json, "$", "schema_version");
  if (!version.is_number_integer() || version.get<std::int64_t>() != kSecurityDocumentVersion)
    R::Fail("$.schema_version",
            "must be " + std::to_string(kSecurityDocumentVersion) + ", the version this program reads");
  TSecurityDocument doc;
  std::set<std::string> userNames;
  const nlohmann::json& users = R::Array(Json, "$", "users");
  for (std::size_t i = 0; i < users.size(); ++i) {
    const std::string at = "$.users[" + std::to_string(i) + "]";
    const nlohmann::json& j = R::Object(users[i], at);
    TUserEntry u;
    u.Name = R::Name(R::Member(j, at, "name"), at + ".name", "user name");
    if (!userNames.insert(u.Name).second) R::Fail(at + ".name", "a second user named \"" + u.Name + "\"");
    u.FullName = R::OptionalString(j, at, "full_name");
    if (auto it = j.find("enabled"); it != j.end()) {
      if (!it->is_boolean()) R::Fail(at + ".enabled", "must be true or false");
      u.Enabled = it->get<bool>();
    }
    u.PasswordHash = R::OptionalString(j, at, "password_hash");
    if (u.PasswordHash && !u.PasswordHash->starts_with("$argon2id$"))
      R::Fail(at + ".password_hash", "is not a password hash that kelsec-admin exported");
    if (auto it = j.find("access_count"); it != j.end() && !it->is_null()) {
      if (!it->is_number_integer() || it->get<std::int64_t>() < 0)
        R::Fail(at + ".access_count", "must be a whole number, 0 or more");
      u.AccessCount = it->get<std::int64_t>();
    }
    u.CreatedDate = R::Moment(j, at, "created_date", true);
    u.CreatedTime = R::Moment(j, at, "created_time", false);
    u.LastAccessDate = R::Moment(j, at, "last_access_date", true);
    u.LastAccessTime = R::Moment(j, at, "last_access_time", false);
    u.Permissions = R::Names(j, at, "permissions", "permission name", "a permission of this user");
    doc.Users.push_back(std::move(u));
  }
  std::set<std::string> groupNames;
  const nlohmann::json& groups = R::Array(Json, "$", "groups");
  for (std::size_t i = 0; i < groups.size(); ++i) {
    const std::string at = "$.groups[" + std::to_string(i) + "]";
    const nlohmann::json& j = R::Object(groups[i], at);
    TGroupEntry g;
    g.Name = R::Name(R::Member(j, at, "name"), at + ".name", "group name");
    if (!groupNames.insert(g.Name).second) R::Fail(at + ".name", "a second group named \"" + g.Name + "\"");
    g.Description = R::OptionalString(j, at, "description");
    g.Permissions = R::Names(j, at, "permissions", "permission name", "a permission of this group");
    const nlohmann::json& members = R::Array(j, at, "members");
    for (std::size_t k = 0; k < members.size(); ++k)
      if (members[k].is_string() && !userNames.contains(members[k].get<std::string>()))
        R::Fail(at + ".members[" + std::to_string(k) + "]",
                "the document has no user \"" + members[k].get<std::string>() + "\"");
    g.Members = R::Names(j, at, "members", "user name", "a member of this group");
    doc.Groups.push_back(std::move(g));
  }
  std::set<std::pair<std::string, std::string>> permissionKeys;
  const nlohmann::json& permissions = R::Array(Json, "$", "permissions");
  for (std::size_t i = 0; i < permissions.size(); ++i) {
    const std::string at = "$.permissions[" + std::to_string(i) + "]";
    const nlohmann::json& j = R::Object(permissions[i], at);
    TPermissionEntry p;
    p.Name = R::Name(R::Member(j, at, "name"), at + ".name", "permission name");
    p.Form = R::OptionalString(j, at, "form").value_or("");
    if (!permissionKeys.emplace(p.Form, p.Name).second)
      R::Fail(at + ".name", p.Form.empty() ? "a second permission named \"" + p.Name + "\""
                                           : "a second policy named \"" + p.Name + "\" of the form \"" + p.Form + "\"");
    p.Items = R::OptionalString(j, at, "items");
    if (auto it = j.find("action"); it != j.end() && !it->is_null()) {
      if (!it->is_number_integer()) R::Fail(at + ".action", "must be a whole number");
      p.Action = it->get<std::int64_t>();
    }
    doc.Permissions.push_back(std::move(p));
  }
  auto byName = [](const auto& a, const auto& b) { return a.Name < b.Name; };
  std::sort(doc.Users.begin(), doc.Users.end(), byName);
  std::sort(doc.Groups.begin(), doc.Groups.end(), byName);
  std::sort(doc.Permissions.begin(), doc.Permissions.end(), [](const TPermissionEntry& a, const TPermissionEntry& b) {
    return std::tie(a.Form, a.Name) < std::tie(b.Form, b.Name);
  });
  return doc;
}

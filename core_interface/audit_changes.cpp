#include "core_interface/audit_changes.h"

#include <nlohmann/json.hpp>

#include "core_interface/security_manager.h"
#include "data/dataset.h"
#include "data/field_value.h"
#include "rtl/typinfo.h"

namespace {
using nlohmann::json;

// Reads the named columns of the rows a write saw.
class TWriteReader {
 public:
  TWriteReader(TDataSet& Rows, const TRowWrite& Write) : FRows(Rows), FWrite(Write) {}

  // The column's text in the row after the write (before it, for a delete); "" for none.
  std::string Text(const std::string& Field) const {
    const TDataRecord* record = FWrite.After != nullptr ? FWrite.After : FWrite.Before;
    return TextIn(record, Field).value_or("");
  }
  std::optional<std::string> TextIn(const TDataRecord* Record, const std::string& Field) const {
    const TField* field = Field.empty() ? nullptr : FRows.FindField(Field);
    if (field == nullptr || Record == nullptr) return std::nullopt;
    const Variant& value = Record->Values[static_cast<std::size_t>(field->Index())];
    if (value.IsNull()) return std::nullopt;
    return FieldText(field->DataType(), value);
  }
  // Every column with its value after the write, but the Skipped ones, as JSON (null for null).
  json Values(const std::vector<std::string>& Skipped) const {
    json values = json::object();
    for (int i = 0; i < FRows.FieldCount(); ++i) {
      const std::string& name = FRows.Fields(i)->FieldName();
      if (IsSkipped(name, Skipped)) continue;
      auto text = TextIn(FWrite.After, name);
      values[name] = text ? json(*text) : json(nullptr);
    }
    return values;
  }
  // The columns an update changed, but the Skipped ones: {"column": {"old": ..., "new": ...}}.
  json Changes(const std::vector<std::string>& Skipped) const {
    json changes = json::object();
    for (int i = 0; i < FRows.FieldCount(); ++i) {
      const std::string& name = FRows.Fields(i)->FieldName();
      if (IsSkipped(name, Skipped) || !Changed(name)) continue;
      auto before = TextIn(FWrite.Before, name), after = TextIn(FWrite.After, name);
      changes[name] = {{"old", before ? json(*before) : json(nullptr)}, {"new", after ? json(*after) : json(nullptr)}};
    }
    return changes;
  }
  bool Changed(const std::string& Field) const { return TextIn(FWrite.Before, Field) != TextIn(FWrite.After, Field); }

 private:
  static bool IsSkipped(const std::string& Name, const std::vector<std::string>& Skipped) {
    for (const std::string& skipped : Skipped)
      if (!skipped.empty() && SameText(Name, skipped)) return true;
    return false;
  }
  TDataSet& FRows;
  const TRowWrite& FWrite;
};

const char* Verb(const TRowWrite& Write, const char* Added, const char* Edited, const char* Removed) {
  switch (Write.Kind) {
    case TRowWrite::Inserted: return Added;
    case TRowWrite::Updated: return Edited;
    case TRowWrite::Deleted: return Removed;
  }
  return Edited;
}

std::optional<TkelAuditChange> UserChange(TkelSecurityManager& Manager, const TWriteReader& Row, const TRowWrite& Write) {
  const TkelUserBindary& users = *Manager.UserBindary();
  const std::string& password = users.PasswordField();
  const std::string target = Row.Text(users.UserNameField());
  // The password is never shown, nor the stamps a sign-in leaves.
  const std::vector<std::string> hidden{password, users.AccessCountField(), users.LastAccessField(), users.LastAccessTimeField()};
  if (Write.Kind == TRowWrite::Deleted) return TkelAuditChange{"user.removed", target, "{}"};
  if (Write.Kind == TRowWrite::Inserted) {
    json details = {{"values", Row.Values(hidden)}};
    details["password"] = Row.TextIn(Write.After, password) ? "set" : "none";
    return TkelAuditChange{"user.added", target, details.dump()};
  }
  json changes = Row.Changes(hidden);
  const bool passwordChanged = Row.Changed(password);
  if (changes.empty() && !passwordChanged) return std::nullopt;
  if (changes.empty()) {
    // By its own user (Change Password), or set for the user by someone else.
    const bool own = Manager.CurrentUserName() == target;
    return TkelAuditChange{own ? "password.changed" : "password.set", target, "{}"};
  }
  const std::string& enabled = users.EnabledField();
  if (changes.size() == 1 && !passwordChanged && !enabled.empty() && changes.contains(enabled))
    return TkelAuditChange{Row.Text(enabled) == "True" ? "user.enabled" : "user.disabled", target, "{}"};
  json details = {{"changes", changes}};
  if (passwordChanged) details["password"] = "changed";
  return TkelAuditChange{"user.edited", target, details.dump()};
}
}  // namespace

std::optional<TkelAuditChange> DescribeChange(TkelSecurityManager& Manager, const TkelBindary& Binding, TDataSet& Rows,
                                              const TRowWrite& Write) {
  const TWriteReader row(Rows, Write);
  if (&Binding == Manager.UserBindary()) return UserChange(Manager, row, Write);
  if (&Binding == Manager.GroupBindary()) {
    const TkelGroupBindary& groups = *Manager.GroupBindary();
    json details = json::object();
    if (Write.Kind == TRowWrite::Inserted) details["values"] = row.Values({});
    if (Write.Kind == TRowWrite::Updated) details["changes"] = row.Changes({});
    return TkelAuditChange{Verb(Write, "group.added", "group.edited", "group.removed"), row.Text(groups.GroupNameField()),
                           details.dump()};
  }
  if (auto* access = dynamic_cast<const TkelAccessBindary*>(&Binding)) {
    const bool ofUser = access == Manager.UserBindary()->UserPermissions();
    json details = {{"permission", row.Text(access->PermissionField())}, {"holder", ofUser ? "user" : "group"}};
    if (Write.Kind == TRowWrite::Updated) details["changes"] = row.Changes({});
    return TkelAuditChange{Verb(Write, "permission.granted", "permission.grant.edited", "permission.revoked"),
                           row.Text(access->OwnerField()), details.dump()};
  }
  if (&Binding == Manager.GroupBindary()->GroupMembershipBindary()) {
    const TkelGroupMembershipBindary& members = *Manager.GroupBindary()->GroupMembershipBindary();
    json details = {{"user", row.Text(members.UserNameField())}};
    if (Write.Kind == TRowWrite::Updated) details["changes"] = row.Changes({});
    return TkelAuditChange{Verb(Write, "member.added", "member.edited", "member.removed"), row.Text(members.GroupNameField()),
                           details.dump()};
  }
  if (&Binding == Manager.PermissionBindary()) {
    const TkelPermissionBindary& permissions = *Manager.PermissionBindary();
    const std::string form = row.Text(permissions.FormNameField());
    const std::string name = row.Text(permissions.KeyField());
    if (form.empty()) {
      json details = json::object();
      if (Write.Kind == TRowWrite::Updated) details["changes"] = row.Changes({});
      const bool renamed = Write.Kind == TRowWrite::Updated && row.Changed(permissions.KeyField());
      return TkelAuditChange{renamed ? "permission.renamed" : Verb(Write, "permission.added", "permission.edited", "permission.removed"),
                             name, details.dump()};
    }
    json details = {{"form", form}};
    if (Write.Kind != TRowWrite::Deleted) details["values"] = row.Values({});
    return TkelAuditChange{Write.Kind == TRowWrite::Deleted ? "policy.deleted" : "policy.saved", form + "." + name,
                           details.dump()};
  }
  return std::nullopt;
}

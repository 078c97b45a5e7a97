#include "document_import.h"

#include <functional>
#include <map>
#include <ostream>
#include <set>

#include "admin_database.h"
#include "core_interface/security_manager.h"
#include "rtl/exception.h"

namespace {
std::string Quoted(const std::string& Name) { return nlohmann::json(Name).dump(); }

using TPair = std::pair<std::string, std::string>;

// One change, described and ready to run.
struct TStep {
  std::string Line;
  std::function<void()> Run;
};

// The steps in the order that keeps the foreign keys: removals (a pair whose user or group goes
// has no step of its own), then the rows added or changed, the password hashes of the users among
// them, then the pairs added.
struct TPlan {
  std::vector<TStep> Removals, Rows, Hashes, Additions;
  TImportCounts Counts;
};

void PositionOn(TDataSet& Rows, const std::string& Fields, const Variant::Array& Values) {
  if (!Rows.Locate(Fields, Values.size() == 1 ? Values.front() : Variant(Values)))
    throw Exception("A row of the database changed while it was imported; run the import again.");
}

void SetText(TDataSet& Rows, const std::string& Field, const std::optional<std::string>& Value) {
  if (Field.empty()) return;
  if (TField* f = Rows.FindField(Field)) Value ? f->SetAsString(*Value) : f->Clear();
}

void Store(TDataSet& Rows, bool Adding, const std::function<void()>& SetValues) {
  Adding ? Rows.Append() : Rows.Edit();
  try {
    SetValues();
    Rows.Post();
  } catch (...) {
    Rows.Cancel();
    throw;
  }
}

// The pairs of one kind (user grants, group grants or members): the ones to remove while both
// of their names stay, and the ones to add.
void PlanPairs(TPlan& Plan, TkelBindary& Binding, const std::string& Fields, const std::set<TPair>& Stored,
               const std::set<TPair>& Wanted, const std::function<bool(const TPair&)>& Kept,
               const std::function<std::string(const TPair&)>& Describe) {
  TDataSet& rows = Binding.OpenDataSet();
  const std::string first = Fields.substr(0, Fields.find(';')), second = Fields.substr(Fields.find(';') + 1);
  for (const TPair& p : Stored)
    if (!Wanted.contains(p)) {
      ++Plan.Counts.Removed;
      // A pair whose user or group goes is removed with it by the database.
      std::function<void()> run;
      if (Kept(p))
        run = [&rows, Fields, p] {
          PositionOn(rows, Fields, {Variant(p.first), Variant(p.second)});
          rows.Delete();
        };
      Plan.Removals.push_back({"remove " + Describe(p), std::move(run)});
    }
  // The pairs added are posted together, by the first one's step, in few round trips.
  std::vector<TPair> added;
  for (const TPair& p : Wanted)
    if (!Stored.contains(p)) {
      ++Plan.Counts.Added;
      added.push_back(p);
      Plan.Additions.push_back({"add " + Describe(p), {}});
    }
  if (added.empty()) return;
  Plan.Additions[Plan.Additions.size() - added.size()].Run = [&rows, first, second, added] {
    rows.AppendAll(added.size(), [&](std::size_t i) {
      rows.FieldByName(first)->SetAsString(added[i].first);
      rows.FieldByName(second)->SetAsString(added[i].second);
    });
  };
}

std::string UserChanges(const TUserEntry& Stored, const TUserEntry& Wanted) {
  std::string out;
  auto note = [&](bool Differs, const char* What) {
    if (Differs) out += (out.empty() ? "" : ", ") + std::string(What);
  };
  note(Stored.FullName != Wanted.FullName, "full_name");
  note(Stored.Enabled != Wanted.Enabled, "enabled");
  note(Wanted.PasswordHash && Stored.PasswordHash != Wanted.PasswordHash, "password_hash");
  note(Stored.AccessCount != Wanted.AccessCount, "access_count");
  note(Stored.CreatedDate != Wanted.CreatedDate || Stored.CreatedTime != Wanted.CreatedTime, "created");
  note(Stored.LastAccessDate != Wanted.LastAccessDate || Stored.LastAccessTime != Wanted.LastAccessTime, "last_access");
  return out;
}

template <class TEntry, class TKey>
std::map<TKey, const TEntry*> ByKey(const std::vector<TEntry>& Entries, TKey (*Key)(const TEntry&)) {
  std::map<TKey, const TEntry*> out;
  for (const TEntry& e : Entries) out[Key(e)] = &e;
  return out;
}
std::string UserKey(const TUserEntry& u) { return u.Name; }
std::string GroupKey(const TGroupEntry& g) { return g.Name; }
TPair PermissionKey(const TPermissionEntry& p) { return {p.Form, p.Name}; }

std::string DescribePermission(const TPair& Key) {
  return Key.first.empty() ? "permission " + Quoted(Key.second)
                           : "policy " + Quoted(Key.second) + " of form " + Quoted(Key.first);
}

TPlan MakePlan(TAdminDatabase& Database, const TSecurityDocument& Stored, const TSecurityDocument& Wanted) {
  TkelSecurityManager& m = Database.Manager();
  TkelUserBindary& userBinding = *m.UserBindary();
  TkelGroupBindary& groupBinding = *m.GroupBindary();
  TkelPermissionBindary& permissionBinding = *m.PermissionBindary();
  TPlan plan;
  const auto storedUsers = ByKey(Stored.Users, &UserKey), wantedUsers = ByKey(Wanted.Users, &UserKey);
  const auto storedGroups = ByKey(Stored.Groups, &GroupKey), wantedGroups = ByKey(Wanted.Groups, &GroupKey);
  const auto storedPermissions = ByKey(Stored.Permissions, &PermissionKey);
  const auto wantedPermissions = ByKey(Wanted.Permissions, &PermissionKey);

  // Users are written through their binding, so the name step and the password step see every
  // row. A hash from the document is stored afterwards through a data set that the password step
  // does not watch (it would take the hash for a typed password), once the rows are in.
  TDataSet& users = userBinding.OpenDataSet();
  TDataSet& hashes = Database.StoredUsers();
  const std::string userKey = userBinding.UserNameField();
  for (const auto& entry : storedUsers)
    if (const std::string name = entry.first; !wantedUsers.contains(name)) {
      ++plan.Counts.Removed;
      plan.Removals.push_back({"remove user " + Quoted(name), [&users, userKey, name] {
                                 PositionOn(users, userKey, {Variant(name)});
                                 users.Delete();
                               }});
    }
  for (const auto& [name, wanted] : wantedUsers) {
    auto it = storedUsers.find(name);
    const bool adding = it == storedUsers.end();
    const std::string changes = adding ? std::string() : UserChanges(*it->second, *wanted);
    if (!adding && changes.empty()) continue;
    ++(adding ? plan.Counts.Added : plan.Counts.Changed);
    const TUserEntry* u = wanted;
    plan.Rows.push_back({adding ? "add user " + Quoted(name) : "change user " + Quoted(name) + " (" + changes + ")",
                         [&users, &userBinding, userKey, adding, u] {
                           if (!adding) PositionOn(users, userKey, {Variant(u->Name)});
                           Store(users, adding, [&] {
                             TkelUserBindary& b = userBinding;
                             users.FieldByName(userKey)->SetAsString(u->Name);
                             SetText(users, b.FullNameField(), u->FullName);
                             if (TField* f = users.FindField(b.EnabledField())) f->SetAsBoolean(u->Enabled);
                             if (TField* f = users.FindField(b.AccessCountField())) f->SetAsInteger(u->AccessCount);
                             SetText(users, b.CreatedDateField(), u->CreatedDate);
                             SetText(users, b.CreatedTimeField(), u->CreatedTime);
                             SetText(users, b.LastAccessField(), u->LastAccessDate);
                             SetText(users, b.LastAccessTimeField(), u->LastAccessTime);
                           });
                         }});
    if (!u->PasswordHash || (!adding && it->second->PasswordHash == u->PasswordHash)) continue;
    // Opened again, the data set reads the rows written so far in this transaction.
    if (plan.Hashes.empty()) plan.Hashes.push_back({"", [&hashes] {
                                                      hashes.Close();
                                                      hashes.Open();
                                                    }});
    const std::string passwordField = userBinding.PasswordField();
    plan.Hashes.push_back({"", [&hashes, userKey, passwordField, u] {
                             PositionOn(hashes, userKey, {Variant(u->Name)});
                             Store(hashes, false, [&] { hashes.FieldByName(passwordField)->SetAsString(*u->PasswordHash); });
                           }});
  }

  TDataSet& groups = groupBinding.OpenDataSet();
  const std::string groupKey = groupBinding.GroupNameField(), descriptionField = groupBinding.GroupDescriptionField();
  for (const auto& entry : storedGroups)
    if (const std::string name = entry.first; !wantedGroups.contains(name)) {
      ++plan.Counts.Removed;
      plan.Removals.push_back({"remove group " + Quoted(name), [&groups, groupKey, name] {
                                 PositionOn(groups, groupKey, {Variant(name)});
                                 groups.Delete();
                               }});
    }
  for (const auto& [name, wanted] : wantedGroups) {
    auto it = storedGroups.find(name);
    const bool adding = it == storedGroups.end();
    if (!adding && it->second->Description == wanted->Description) continue;
    ++(adding ? plan.Counts.Added : plan.Counts.Changed);
    const TGroupEntry* g = wanted;
    plan.Rows.push_back({adding ? "add group " + Quoted(name) : "change group " + Quoted(name) + " (description)",
                         [&groups, groupKey, descriptionField, adding, g] {
                           if (!adding) PositionOn(groups, groupKey, {Variant(g->Name)});
                           Store(groups, adding, [&] {
                             groups.FieldByName(groupKey)->SetAsString(g->Name);
                             SetText(groups, descriptionField, g->Description);
                           });
                         }});
  }

  TDataSet& permissions = permissionBinding.OpenDataSet();
  const std::string permissionFields = permissionBinding.KeyField() + ";" + permissionBinding.FormNameField();
  for (const auto& entry : storedPermissions)
    if (const TPair key = entry.first; !wantedPermissions.contains(key)) {
      ++plan.Counts.Removed;
      plan.Removals.push_back({"remove " + DescribePermission(key), [&permissions, permissionFields, key] {
                                 PositionOn(permissions, permissionFields, {Variant(key.second), Variant(key.first)});
                                 permissions.Delete();
                               }});
    }
  for (const auto& [key, wanted] : wantedPermissions) {
    auto it = storedPermissions.find(key);
    const bool adding = it == storedPermissions.end();
    if (!adding && *it->second == *wanted) continue;
    ++(adding ? plan.Counts.Added : plan.Counts.Changed);
    const TPermissionEntry* p = wanted;
    plan.Rows.push_back({(adding ? "add " : "change ") + DescribePermission(key),
                         [&permissions, &permissionBinding, permissionFields, adding, p] {
                           TkelPermissionBindary& b = permissionBinding;
                           if (!adding) PositionOn(permissions, permissionFields, {Variant(p->Name), Variant(p->Form)});
                           Store(permissions, adding, [&] {
                             permissions.FieldByName(b.KeyField())->SetAsString(p->Name);
                             permissions.FieldByName(b.FormNameField())->SetAsString(p->Form);
                             SetText(permissions, b.ItemField(), p->Items);
                             if (TField* f = permissions.FindField(b.ActionField()))
                               p->Action ? f->SetAsInteger(*p->Action) : f->Clear();
                           });
                         }});
  }

  auto pairs = [](const auto& Entries, auto Member) {
    std::set<TPair> out;
    for (const auto& e : Entries)
      for (const std::string& other : e.*Member) out.emplace(e.Name, other);
    return out;
  };
  auto userKept = [&](const TPair& p) { return wantedUsers.contains(p.first); };
  auto groupKept = [&](const TPair& p) { return wantedGroups.contains(p.first); };
  TkelUserAccessBindary& userGrants = *userBinding.UserPermissions();
  PlanPairs(plan, userGrants, userGrants.OwnerField() + ";" + userGrants.PermissionField(),
            pairs(Stored.Users, &TUserEntry::Permissions), pairs(Wanted.Users, &TUserEntry::Permissions), userKept,
            [](const TPair& p) { return "grant " + Quoted(p.second) + " to user " + Quoted(p.first); });
  TkelGroupAccessBindary& groupGrants = *groupBinding.GroupPermissions();
  PlanPairs(plan, groupGrants, groupGrants.OwnerField() + ";" + groupGrants.PermissionField(),
            pairs(Stored.Groups, &TGroupEntry::Permissions), pairs(Wanted.Groups, &TGroupEntry::Permissions), groupKept,
            [](const TPair& p) { return "grant " + Quoted(p.second) + " to group " + Quoted(p.first); });
  // Members are kept as (user, group) pairs, the order of the table's columns.
  auto members = [](const TSecurityDocument& Document) {
    std::set<TPair> out;
    for (const TGroupEntry& g : Document.Groups)
      for (const std::string& user : g.Members) out.emplace(user, g.Name);
    return out;
  };
  TkelGroupMembershipBindary& memberBinding = *groupBinding.GroupMembershipBindary();
  PlanPairs(
      plan, memberBinding, memberBinding.UserNameField() + ";" + memberBinding.GroupNameField(), members(Stored),
      members(Wanted), [&](const TPair& p) { return wantedUsers.contains(p.first) && wantedGroups.contains(p.second); },
      [](const TPair& p) { return "member " + Quoted(p.first) + " of group " + Quoted(p.second); });
  return plan;
}
}  // namespace

TImportCounts ImportDocument(TAdminDatabase& Database, const TSecurityDocument& Document, bool DryRun,
                             std::ostream& Out) {
  TImportCounts counts;
  auto run = [&] {
    const TSecurityDocument stored = ReadDocument(Database, true);
    TPlan plan = MakePlan(Database, stored, Document);
    counts = plan.Counts;
    for (auto* steps : {&plan.Removals, &plan.Rows, &plan.Hashes, &plan.Additions})
      for (const TStep& step : *steps) {
        if (!step.Line.empty()) Out << step.Line << '\n';
        if (!DryRun && step.Run) step.Run();
      }
  };
  // The stored rows are read inside the transaction too, so nothing changes between the reading
  // and the writing.
  if (DryRun)
    run();
  else
    Database.RunInOneTransaction(run);
  return counts;
}

#include "core_interface/effective_access.h"

#include <algorithm>
#include <map>
#include <set>

#include "core_interface/security_manager.h"
#include "data/field_value.h"

namespace {
const std::vector<int> kNoRecords;

// The records of Key's data set, brought up to date as FindRecord does before a lookup; or, while
// the records it holds may be out of date and Only names values, just the stored rows whose Key
// text is one of them, read by value in row order, when the storage reads rows that way.
std::shared_ptr<const TRecordSet> Records(const TField& Key, const std::vector<std::string>* Only) {
  TDataSet& dataSet = Key.DataSet();
  if (Only != nullptr && dataSet.State() == dsBrowse && dataSet.IsStale())
    if (std::optional<std::vector<TDataRecord>> rows = dataSet.ReadRecordsWithValues(Key, *Only))
      return std::make_shared<const TRecordSet>(std::move(*rows));
  dataSet.First();
  return dataSet.Snapshot();
}
}  // namespace

const std::vector<int>& TkelAccessSnapshot::TTable::Matching(const TColumn& Column, const std::string& Text) const {
  const TTextIndex::TTextOf textOf = Rows->TextOf(Column.Index, Column.Type, false);
  const TTextIndex& index = Rows->Index(Column.Index, Column.Type, false);
  const TTextIndex::TSlot* slot = index.Find(Text, textOf);
  return slot == nullptr ? kNoRecords : index.Records(*slot);
}

std::string TkelAccessSnapshot::TTable::Text(int RecNo, const TColumn& Column) const {
  if (Column.Index < 0) return {};
  return FieldText(Column.Type, (*Rows)[RecNo].Values[static_cast<std::size_t>(Column.Index)]);
}

TkelAccessSnapshot::TkelAccessSnapshot(TkelSecurityManager& Manager) : TkelAccessSnapshot(Manager, nullptr) {}

TkelAccessSnapshot TkelAccessSnapshot::OfUser(TkelSecurityManager& Manager, const std::string& UserName) {
  return TkelAccessSnapshot(Manager, &UserName);
}

TkelAccessSnapshot::TkelAccessSnapshot(TkelSecurityManager& Manager, const std::string* UserName) {
  // Columns are resolved before any record is read, so a misnamed one raises whoever asks; the
  // full name and the enabled flag may be left unnamed.
  auto column = [](const TDataSet& DataSet, const std::string& Name, bool Optional) {
    if (Optional && Name.empty()) return TColumn{};
    const TField* field = DataSet.FieldByName(Name);
    return TColumn{field->Index(), field->DataType()};
  };
  TkelUserBindary& users = *Manager.UserBindary();
  TkelUserAccessBindary& userGrants = *users.UserPermissions();
  TkelGroupMembershipBindary& members = *Manager.GroupBindary()->GroupMembershipBindary();
  TkelGroupAccessBindary& groupGrants = *Manager.GroupBindary()->GroupPermissions();
  const TDataSet& userRows = users.OpenDataSet();
  FUserName = column(userRows, users.UserNameField(), false);
  FFullName = column(userRows, users.FullNameField(), true);
  FEnabled = column(userRows, users.EnabledField(), true);
  const TDataSet& userGrantRows = userGrants.OpenDataSet();
  FUserGrantUser = column(userGrantRows, userGrants.UserNameField(), false);
  FUserGrantPermission = column(userGrantRows, userGrants.PermissionField(), false);
  const TDataSet& memberRows = members.OpenDataSet();
  FMemberUser = column(memberRows, members.UserNameField(), false);
  FMemberGroup = column(memberRows, members.GroupNameField(), false);
  const TDataSet& groupGrantRows = groupGrants.OpenDataSet();
  FGroupGrantGroup = column(groupGrantRows, groupGrants.GroupNameField(), false);
  FGroupGrantPermission = column(groupGrantRows, groupGrants.PermissionField(), false);

  // For one user: the values whose rows are read, the user's name and then the user's groups.
  std::vector<std::string> names;
  const std::vector<std::string>* only = UserName != nullptr ? &names : nullptr;
  if (only) names = {*UserName};
  FUsers.Rows = Records(*userRows.Fields(FUserName.Index), only);
  FUserGrants.Rows = Records(*userGrantRows.Fields(FUserGrantUser.Index), only);
  FMembers.Rows = Records(*memberRows.Fields(FMemberUser.Index), only);
  if (only) names = GroupsOf(*UserName);
  FGroupGrants.Rows = Records(*groupGrantRows.Fields(FGroupGrantGroup.Index), only);
}

TkelAccessSnapshot::TStamp TkelAccessSnapshot::Stamp() const {
  TStamp stamp;
  stamp.FTables = {FUsers.Rows, FUserGrants.Rows, FMembers.Rows, FGroupGrants.Rows};
  stamp.FColumns = {FUserName,   FFullName,          FEnabled,         FUserGrantUser,       FUserGrantPermission,
                    FMemberUser, FMemberGroup,       FGroupGrantGroup, FGroupGrantPermission};
  return stamp;
}

bool TkelAccessSnapshot::ReadFrom(const TStamp& Stamp) const {
  // The same owner, compared without locking: a weak pointer keeps its owner's control block, so
  // records made since cannot share it even after the stamped ones are gone.
  const std::shared_ptr<const TRecordSet>* tables[] = {&FUsers.Rows, &FUserGrants.Rows, &FMembers.Rows, &FGroupGrants.Rows};
  for (std::size_t i = 0; i < Stamp.FTables.size(); ++i)
    if (Stamp.FTables[i].owner_before(*tables[i]) || tables[i]->owner_before(Stamp.FTables[i])) return false;
  return Stamp.FColumns == this->Stamp().FColumns;
}

TkelAccessUser TkelAccessSnapshot::UserAt(int RecNo) const {
  TkelAccessUser user{FUsers.Text(RecNo, FUserName), FUsers.Text(RecNo, FFullName), true};
  // As HasPermission reads the flag: an unnamed column lets everyone in, a null flag does not.
  if (FEnabled.Index >= 0) {
    const Variant& flag = (*FUsers.Rows)[RecNo].Values[static_cast<std::size_t>(FEnabled.Index)];
    user.Enabled = !flag.IsNull() && FieldValueOf(ftBoolean, flag).AsBoolean();
  }
  return user;
}

std::optional<TkelAccessUser> TkelAccessSnapshot::FindUser(const std::string& UserName) const {
  const std::vector<int>& records = FUsers.Matching(FUserName, UserName);
  if (records.empty()) return std::nullopt;
  return UserAt(records.front());
}

std::vector<std::string> TkelAccessSnapshot::GroupsOf(const std::string& UserName) const {
  std::vector<std::string> groups;
  for (int record : FMembers.Matching(FMemberUser, UserName)) groups.push_back(FMembers.Text(record, FMemberGroup));
  return groups;
}

void TkelAccessSnapshot::EachGrant(const TTable& Grants, const TColumn& Owner, const TColumn& Permission,
                                   const std::string& Name, const std::function<void(const std::string&)>& Each) const {
  for (int record : Grants.Matching(Owner, Name)) Each(Grants.Text(record, Permission));
}

std::map<std::string, TkelAccessSources> TkelAccessSnapshot::Collect(const std::string& UserName,
                                                                   const TkelAccessChange* Change) const {
  using enum TkelAccessChange::TKind;
  std::map<std::string, TkelAccessSources> sources;
  if (!FindUser(UserName)) return sources;
  auto changes = [&](TkelAccessChange::TKind Kind, const std::string& Name) {
    return Change != nullptr && Change->Kind == Kind && Change->Name == Name;
  };
  EachGrant(FUserGrants, FUserGrantUser, FUserGrantPermission, UserName, [&](const std::string& permission) {
    if (!changes(RevokePermission, permission)) sources[permission].Direct = true;
  });
  if (Change != nullptr && Change->Kind == GrantPermission) sources[Change->Name].Direct = true;
  std::vector<std::string> groups = GroupsOf(UserName);
  if (Change != nullptr && Change->Kind == RemoveMember) std::erase(groups, Change->Name);
  if (Change != nullptr && Change->Kind == AddMember && std::find(groups.begin(), groups.end(), Change->Name) == groups.end())
    groups.push_back(Change->Name);
  for (const std::string& group : groups)
    EachGrant(FGroupGrants, FGroupGrantGroup, FGroupGrantPermission, group, [&](const std::string& permission) {
      std::vector<std::string>& from = sources[permission].Groups;
      if (from.empty() || from.back() != group) from.push_back(group);
    });
  return sources;
}

std::vector<TkelEffectivePermission> TkelAccessSnapshot::EffectivePermissions(const std::string& UserName) const {
  std::map<std::string, TkelAccessSources> sources = Collect(UserName, nullptr);
  std::vector<TkelEffectivePermission> held;
  held.reserve(sources.size());
  for (auto& [permission, from] : sources) held.push_back({permission, std::move(from)});
  return held;
}

TkelAccessDiff TkelAccessSnapshot::WhatIf(const std::string& UserName, const TkelAccessChange& Change) const {
  const std::map<std::string, TkelAccessSources> before = Collect(UserName, nullptr), after = Collect(UserName, &Change);
  TkelAccessDiff diff;
  for (const auto& [permission, from] : after)
    if (!before.contains(permission)) diff.Gained.push_back(permission);
  for (const auto& [permission, from] : before)
    if (!after.contains(permission)) diff.Lost.push_back(permission);
  return diff;
}

TkelAccessSources TkelAccessSnapshot::SourcesOf(const std::string& UserName, const std::string& Permission) const {
  TkelAccessSources sources;
  if (!FindUser(UserName)) return sources;
  EachGrant(FUserGrants, FUserGrantUser, FUserGrantPermission, UserName,
            [&](const std::string& permission) { sources.Direct = sources.Direct || permission == Permission; });
  for (const std::string& group : GroupsOf(UserName)) {
    bool grants = false;
    EachGrant(FGroupGrants, FGroupGrantGroup, FGroupGrantPermission, group,
              [&](const std::string& permission) { grants = grants || permission == Permission; });
    if (grants) sources.Groups.push_back(group);
  }
  return sources;
}

bool TkelAccessSnapshot::Holds(const std::string& UserName, const std::string& Permission) const {
  const std::optional<TkelAccessUser> user = FindUser(UserName);
  return user && user->Enabled && !SourcesOf(UserName, Permission).Empty();
}

std::vector<TkelPermissionHolder> TkelAccessSnapshot::HoldersOf(const std::string& Permission) const {
  // The candidates: users granted it and members of groups granted it; each one's sources are then
  // worked out as for any user, so both questions give one answer.
  std::set<std::string> candidates;
  for (int record : FUserGrants.Matching(FUserGrantPermission, Permission))
    candidates.insert(FUserGrants.Text(record, FUserGrantUser));
  for (int record : FGroupGrants.Matching(FGroupGrantPermission, Permission))
    for (int member : FMembers.Matching(FMemberGroup, FGroupGrants.Text(record, FGroupGrantGroup)))
      candidates.insert(FMembers.Text(member, FMemberUser));
  std::vector<TkelPermissionHolder> holders;
  for (const std::string& name : candidates) {
    const std::optional<TkelAccessUser> user = FindUser(name);
    if (!user) continue;
    holders.push_back({*user, SourcesOf(name, Permission)});
  }
  return holders;
}

std::vector<std::string> TkelAccessSnapshot::GrantedPermissions() const {
  std::set<std::string> names;
  for (int i = 0; i < FUserGrants.Rows->Count(); ++i) names.insert(FUserGrants.Text(i, FUserGrantPermission));
  for (int i = 0; i < FGroupGrants.Rows->Count(); ++i) names.insert(FGroupGrants.Text(i, FGroupGrantPermission));
  return {names.begin(), names.end()};
}

std::vector<std::string> TkelAccessSnapshot::GroupsWithMembers() const {
  std::set<std::string> names;
  for (int i = 0; i < FMembers.Rows->Count(); ++i) names.insert(FMembers.Text(i, FMemberGroup));
  return {names.begin(), names.end()};
}

std::vector<std::string> TkelAccessSnapshot::MembersOf(const std::string& GroupName) const {
  std::vector<std::string> members;
  for (int record : FMembers.Matching(FMemberGroup, GroupName)) members.push_back(FMembers.Text(record, FMemberUser));
  return members;
}

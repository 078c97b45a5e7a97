// Effective access against HasPermission and against a model worked out from the rows themselves,
// on random databases whose names differ only in case or by a suffix, both from one user's rows
// read after a commit and from whole tables; a what-if against what storing the change then does;
// a snapshot that keeps its records while the tables change; and one user's questions after a
// commit, which read that user's rows only.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>

#include "select_counter.h"
#include "security_fixture.h"

namespace {

const std::vector<std::string> kUsers = {"ann", "Ann", "an", "bob", "carl"};
const std::vector<std::string> kGroups = {"g1", "G1", "g10", "staff"};
const std::vector<std::string> kPermissions = {"Read", "read", "Reader", "Write", "SecurityAdmin"};
constexpr const char* kSignedIn = "ann";

struct TRandomAccess {
  TSecurityRows Grants;  // user permissions, group permissions and memberships only
  std::map<std::string, int> Enabled;  // 1, 0, or -1 for NULL
};

// Each pair at most once (the tables keep pairs unique), in a random order that becomes row order.
std::vector<TPairRow> RandomPairs(std::mt19937& Random, const std::vector<std::string>& Names,
                                  const std::vector<std::string>& Others, double Chance) {
  std::vector<TPairRow> pairs;
  std::bernoulli_distribution take(Chance);
  for (const std::string& name : Names)
    for (const std::string& other : Others)
      if (take(Random)) pairs.push_back({name, other});
  std::shuffle(pairs.begin(), pairs.end(), Random);
  return pairs;
}

TRandomAccess RandomAccess(std::mt19937& Random) {
  TRandomAccess access;
  access.Grants.UserPermissions = RandomPairs(Random, kUsers, kPermissions, 0.2);
  access.Grants.GroupPermissions = RandomPairs(Random, kGroups, kPermissions, 0.3);
  access.Grants.Members = RandomPairs(Random, kUsers, kGroups, 0.35);
  std::uniform_int_distribution<int> flag(-1, 3);  // mostly enabled
  for (const std::string& user : kUsers) access.Enabled[user] = std::min(flag(Random), 1);
  return access;
}

// Stores the random rows in place of the previous round's, as another writer would.
void Store(TSecurityFixture& Db, const TRandomAccess& Access) {
  Db.Execute("DELETE FROM \"user_permissions\"; DELETE FROM \"group_permissions\"; DELETE FROM \"group_members\"");
  for (const auto& [user, enabled] : Access.Enabled)
    Db.Execute("UPDATE \"users\" SET \"Enabled\" = " + std::string(enabled < 0 ? "NULL" : enabled ? "1" : "0") +
               " WHERE \"UserName\" = '" + user + "'");
  Db.Insert(Access.Grants);
}

// The sources as the rows say them: the user's own grant, and the granting groups among the
// user's memberships in row order.
TkelAccessSources ModelSources(const TRandomAccess& Access, const std::string& User, const std::string& Permission) {
  const TSecurityRows& rows = Access.Grants;
  auto has = [](const std::vector<TPairRow>& Pairs, const std::string& A, const std::string& B) {
    return std::any_of(Pairs.begin(), Pairs.end(), [&](const TPairRow& p) { return p.Name == A && p.Other == B; });
  };
  TkelAccessSources sources;
  sources.Direct = has(rows.UserPermissions, User, Permission);
  for (const TPairRow& member : rows.Members)
    if (member.Name == User && has(rows.GroupPermissions, member.Other, Permission)) sources.Groups.push_back(member.Other);
  return sources;
}

// The user's effective permissions as the rows say them, by name.
std::vector<TkelEffectivePermission> ModelPermissions(const TRandomAccess& Access, const std::string& User) {
  std::vector<TkelEffectivePermission> expected;
  for (const std::string& permission : kPermissions)
    if (TkelAccessSources sources = ModelSources(Access, User, permission); !sources.Empty())
      expected.push_back({permission, sources});
  std::sort(expected.begin(), expected.end(), [](auto& a, auto& b) { return a.Permission < b.Permission; });
  return expected;
}

void ExpectModel(const std::vector<TkelEffectivePermission>& Listed, const TRandomAccess& Access, const std::string& User) {
  const std::vector<TkelEffectivePermission> expected = ModelPermissions(Access, User);
  ASSERT_EQ(Listed.size(), expected.size()) << User;
  for (std::size_t i = 0; i < Listed.size(); ++i) {
    EXPECT_EQ(Listed[i].Permission, expected[i].Permission) << User;
    EXPECT_EQ(Listed[i].Sources, expected[i].Sources) << User << " " << Listed[i].Permission;
  }
}

TEST(EffectiveAccess, AgreesWithHasPermissionAndWithTheRowsOnRandomDatabases) {
  TSecurityRows people;
  for (const std::string& user : kUsers) people.Users.push_back({.UserName = user, .Password = "pw", .FullName = "Full " + user});
  for (const std::string& group : kGroups) people.Groups.push_back({.GroupName = group});
  for (const std::string& permission : kPermissions) people.Permissions.push_back({permission});
  TSecurityFixture db(people);
  TkelSecurityManager& manager = *db.Manager;
  ASSERT_TRUE(manager.Login(kSignedIn, "pw"));
  db.OpenAll();  // the data sets stay open, so each round's rows reach them as another writer's commit

  for (unsigned seed = 1; seed <= 150; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    const TRandomAccess access = RandomAccess(random);
    Store(db, access);
    // First while the data sets hold the rows from before the commit, so each question reads only
    // its user's rows; then from a snapshot of whole tables, which reads them all again.
    for (const std::string& user : kUsers) ExpectModel(manager.EffectivePermissions(user), access, user);
    for (const std::string& permission : kPermissions)
      EXPECT_EQ(manager.HasPermission(permission), !ModelSources(access, kSignedIn, permission).Empty() &&
                                                       access.Enabled.at(kSignedIn) == 1)
          << permission;
    const TkelAccessSnapshot snapshot(manager);
    for (const std::string& user : kUsers) ExpectModel(snapshot.EffectivePermissions(user), access, user);

    for (const std::string& permission : kPermissions) {
      std::vector<std::string> holders;
      for (const TkelPermissionHolder& holder : snapshot.HoldersOf(permission)) {
        holders.push_back(holder.User.UserName);
        EXPECT_EQ(holder.Sources, ModelSources(access, holder.User.UserName, permission));
        EXPECT_EQ(holder.User.Enabled, access.Enabled.at(holder.User.UserName) == 1) << holder.User.UserName;
        EXPECT_EQ(holder.User.FullName, "Full " + holder.User.UserName);
      }
      std::vector<std::string> expected;
      for (const std::string& user : kUsers)
        if (!ModelSources(access, user, permission).Empty()) expected.push_back(user);
      std::sort(expected.begin(), expected.end());
      EXPECT_EQ(holders, expected) << permission;

      // The signed-in user holds it exactly when enabled and listed.
      const std::vector<TkelEffectivePermission> own = manager.EffectivePermissions(kSignedIn);
      const bool listed = std::any_of(own.begin(), own.end(), [&](auto& p) { return p.Permission == permission; });
      EXPECT_EQ(manager.HasPermission(permission), listed && access.Enabled.at(kSignedIn) == 1) << permission;
    }

    // A what-if says what storing the change then does.
    const std::string user = kUsers[random() % kUsers.size()];
    const auto kind = static_cast<TkelAccessChange::TKind>(random() % 4);
    const bool onGroup = kind == TkelAccessChange::AddMember || kind == TkelAccessChange::RemoveMember;
    const TkelAccessChange change{kind, onGroup ? kGroups[random() % kGroups.size()] : kPermissions[random() % kPermissions.size()]};
    SCOPED_TRACE(user + " change " + std::to_string(kind) + " " + change.Name);
    const TkelAccessDiff predicted = snapshot.WhatIf(user, change);
    TkelGroupMembershipBindary& members = *manager.GroupBindary()->GroupMembershipBindary();
    TkelUserAccessBindary& grants = *manager.UserBindary()->UserPermissions();
    switch (kind) {
      case TkelAccessChange::GrantPermission: grants.GrantPermission(user, change.Name); break;
      case TkelAccessChange::RevokePermission: grants.RevokePermission(user, change.Name); break;
      case TkelAccessChange::AddMember: members.AddMember(user, change.Name); break;
      case TkelAccessChange::RemoveMember: members.RemoveMember(user, change.Name); break;
    }
    auto names = [](const std::vector<TkelEffectivePermission>& Held) {
      std::set<std::string> out;
      for (const auto& p : Held) out.insert(p.Permission);
      return out;
    };
    const std::set<std::string> before = names(snapshot.EffectivePermissions(user));
    const std::set<std::string> after = names(manager.EffectivePermissions(user));
    std::vector<std::string> gained, lost;
    std::set_difference(after.begin(), after.end(), before.begin(), before.end(), std::back_inserter(gained));
    std::set_difference(before.begin(), before.end(), after.begin(), after.end(), std::back_inserter(lost));
    EXPECT_EQ(predicted.Gained, gained);
    EXPECT_EQ(predicted.Lost, lost);
  }
}

TEST(EffectiveAccess, ASnapshotKeepsItsRecordsWhileTheTablesChange) {
  TSecurityFixture db({.Users = {{.UserName = "ann"}},
                       .UserPermissions = {{"ann", "Read"}},
                       .Groups = {{.GroupName = "staff"}},
                       .GroupPermissions = {{"staff", "Write"}},
                       .Members = {{"ann", "staff"}}});
  const TkelAccessSnapshot before(*db.Manager);
  db.Execute("DELETE FROM \"group_members\"; INSERT INTO \"user_permissions\" (\"UserName\", \"Permission\") VALUES ('ann', 'Write')");
  const TkelAccessSnapshot after(*db.Manager);
  EXPECT_EQ(before.SourcesOf("ann", "Write"), (TkelAccessSources{false, {"staff"}}));
  EXPECT_EQ(after.SourcesOf("ann", "Write"), (TkelAccessSources{true, {}}));
  EXPECT_TRUE(before.EffectivePermissions("nobody").empty());
  EXPECT_TRUE(before.HoldersOf("Nothing").empty());
}

TEST(EffectiveAccess, OneUsersQuestionsAfterACommitReadThatUsersRowsAndNoWholeTable) {
  TSecurityFixture db({.Users = {{"ann", "pw"}, {.UserName = "bob"}},
                       .UserPermissions = {{"bob", "Write"}},
                       .Groups = {{.GroupName = "staff"}, {.GroupName = "audit"}},
                       .GroupPermissions = {{"staff", "Read"}, {"audit", "Audit"}},
                       .Members = {{"ann", "staff"}, {"bob", "audit"}}});
  TkelSecurityManager& manager = *db.Manager;
  ASSERT_TRUE(manager.Login("ann", "pw"));
  db.OpenAll();
  EXPECT_FALSE(manager.HasPermission("Write"));
  db.Execute("INSERT INTO \"user_permissions\" (\"UserName\", \"Permission\") VALUES ('ann', 'Write');"
             "INSERT INTO \"group_members\" (\"UserName\", \"GroupName\") VALUES ('ann', 'audit')");
  const TSelectCounter selects(*db.Connection);
  EXPECT_TRUE(manager.HasPermission("Write"));
  EXPECT_TRUE(manager.HasPermission("Audit")) << "through the group joined in the same commit";
  const std::vector<TkelEffectivePermission> held = manager.EffectivePermissions("ann");
  ASSERT_EQ(held.size(), 3u);
  EXPECT_EQ(held[0].Permission, "Audit");
  EXPECT_EQ(held[0].Sources, (TkelAccessSources{false, {"audit"}}));
  EXPECT_EQ(held[2].Sources, (TkelAccessSources{true, {}}));
  EXPECT_GT(selects.Count(), 0) << "the rows are read after the commit, not taken from before it";
  for (const std::string& sql : selects.Texts()) EXPECT_NE(sql.find(" WHERE "), std::string::npos) << sql;
  // Whole tables are read again for what needs them, and then answer alike.
  EXPECT_EQ(TkelAccessSnapshot(manager).EffectivePermissions("ann").size(), 3u);
}

}  // namespace

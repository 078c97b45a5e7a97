// The audit trail on both back ends: one entry for each kind of change made through the core's
// bindings and data sets, with actor, target and changed values and never a password or hash; an
// entry and its change committing together; sign-ins; a chain that reports the first entry changed,
// removed or put in by hand; and retention that leaves the rest verifiable.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core_interface/schema.h"
#include "pg_server.h"
#include "security_fixture.h"
#include "temp_database.h"

namespace {
enum class TBackend { SQLite, PostgreSQL };
const std::string kKey = "0123456789abcdef0123456789abcdef";

class AuditTrailTest : public testing::TestWithParam<TBackend> {
 protected:
  void SetUp() override {
    if (GetParam() == TBackend::PostgreSQL) {
      TPgTestServer* server = TPgTestServer::Instance();
      if (server == nullptr) GTEST_SKIP() << "PostgreSQL is not installed";
      FName = server->NewDatabase();
    } else {
      FName = FFile.Path();
    }
    db = std::make_unique<TSecurityFixture>(
        TSecurityRows{.Users = {{"admin", "secret"}, {"alice", "pw", "Alice"}}, .Groups = {{.GroupName = "staff"}}}, FName);
    Trail().SetKey(kKey);
    Trail().SetServerName("server-a");
    Trail().SetClientAddress("192.0.2.7");
    ASSERT_TRUE(db->Manager->Login("admin", "secret"));
  }
  TkelAuditTrail& Trail() const { return *db->Manager->AuditTrail(); }
  TDataSet& Users() const { return db->Manager->UserBindary()->OpenDataSet(); }
  TDataSet& Groups() const { return db->Manager->GroupBindary()->OpenDataSet(); }
  // The entries after the fixture's sign-in, oldest first.
  std::vector<TkelAuditEntry> Entries() const {
    auto entries = Trail().Read({.Limit = 1000});
    std::reverse(entries.begin(), entries.end());
    entries.erase(entries.begin());
    return entries;
  }
  // Edits the named row of the bound data set.
  static void EditRow(TDataSet& Rows, const std::string& KeyField, const std::string& Key,
                      const std::function<void()>& Change) {
    ASSERT_TRUE(Rows.Locate(KeyField, Key));
    Rows.Edit();
    Change();
    Rows.Post();
  }
  bool Pg() const { return GetParam() == TBackend::PostgreSQL; }

  TTempDatabase FFile;
  std::string FName;
  std::unique_ptr<TSecurityFixture> db;
};

TEST_P(AuditTrailTest, EachKindOfChangeLeavesOneEntryWithActorTargetAndValuesButNoPassword) {
  struct TCase {
    const char* Action;
    const char* Target;
    std::function<void()> Act;
    const char* DetailsHas = "";
  };
  TkelSecurityManager& m = *db->Manager;
  const std::vector<TCase> cases = {
      {"user.added", "bob", [&] {
         Users().Append();
         Users().FieldByName("UserName")->SetAsString("bob");
         Users().FieldByName("Password")->SetAsString("Tq9#secret-vX2mLp");
         Users().Post();
       }, R"("password":"set")"},
      {"user.edited", "bob", [&] { EditRow(Users(), "UserName", "bob", [&] { Users().FieldByName("FullName")->SetAsString("Bob B"); }); },
       R"("FullName":{"new":"Bob B","old":null})"},
      {"user.disabled", "bob", [&] { EditRow(Users(), "UserName", "bob", [&] { Users().FieldByName("Enabled")->SetAsBoolean(false); }); }},
      {"user.enabled", "bob", [&] { EditRow(Users(), "UserName", "bob", [&] { Users().FieldByName("Enabled")->SetAsBoolean(true); }); }},
      {"password.set", "bob", [&] { EditRow(Users(), "UserName", "bob", [&] { Users().FieldByName("Password")->SetAsString("Ow4$secret-kZ8nRb"); }); }},
      {"password.changed", "admin", [&] { m.ModifyPassword("Nz6!secret-pQ3wYc"); }},
      {"permission.granted", "bob", [&] { ASSERT_TRUE(m.UserBindary()->UserPermissions()->GrantPermission("bob", "Edit")); },
       R"("permission":"Edit")"},
      {"permission.revoked", "bob", [&] { ASSERT_TRUE(m.UserBindary()->UserPermissions()->RevokePermission("bob", "Edit")); }},
      {"group.added", "ops", [&] {
         Groups().Append();
         Groups().FieldByName("GroupName")->SetAsString("ops");
         Groups().Post();
       }},
      {"group.edited", "ops", [&] { EditRow(Groups(), "GroupName", "ops", [&] { Groups().FieldByName("GroupDescription")->SetAsString("Operations"); }); },
       R"("new":"Operations")"},
      {"permission.granted", "ops", [&] { ASSERT_TRUE(m.GroupBindary()->GroupPermissions()->GrantPermission("ops", "Edit")); },
       R"("holder":"group")"},
      {"permission.revoked", "ops", [&] { ASSERT_TRUE(m.GroupBindary()->GroupPermissions()->RevokePermission("ops", "Edit")); }},
      {"member.added", "ops", [&] { ASSERT_TRUE(m.GroupBindary()->GroupMembershipBindary()->AddMember("bob", "ops")); }, R"("user":"bob")"},
      {"member.removed", "ops", [&] { ASSERT_TRUE(m.GroupBindary()->GroupMembershipBindary()->RemoveMember("bob", "ops")); }},
      {"group.removed", "ops", [&] {
         ASSERT_TRUE(Groups().Locate("GroupName", "ops"));
         Groups().Delete();
       }},
      {"permission.added", "Print", [&] {
         TDataSet& p = m.PermissionBindary()->OpenDataSet();
         p.Append();
         p.FieldByName("Permission")->SetAsString("Print");
         p.Post();
       }},
      {"permission.renamed", "Printing", [&] {
         EditRow(m.PermissionBindary()->OpenDataSet(), "Permission", "Print",
                 [&] { m.PermissionBindary()->OpenDataSet().FieldByName("Permission")->SetAsString("Printing"); });
       }, R"("old":"Print")"},
      {"permission.removed", "Printing", [&] {
         ASSERT_TRUE(m.PermissionBindary()->OpenDataSet().Locate("Permission", "Printing"));
         m.PermissionBindary()->OpenDataSet().Delete();
       }},
      {"policy.saved", "Form1.Hide", [&] { m.PermissionBindary()->StorePolicy("Hide", "Edit1,Edit2", "Form1", 2); }, R"("form":"Form1")"},
      {"policy.deleted", "Form1.Hide", [&] { ASSERT_TRUE(m.PermissionBindary()->DeletePolicy("Form1", "Hide")); }},
      {"user.removed", "bob", [&] {
         ASSERT_TRUE(Users().Locate("UserName", "bob"));
         Users().Delete();
       }},
  };
  for (const TCase& c : cases) {
    const std::size_t before = Entries().size();
    c.Act();
    const auto entries = Entries();
    ASSERT_EQ(entries.size(), before + 1) << c.Action;
    const TkelAuditEntry& e = entries.back();
    EXPECT_EQ(e.Action, c.Action);
    EXPECT_EQ(e.Target, c.Target) << c.Action;
    EXPECT_EQ(e.Actor, "admin") << c.Action;
    EXPECT_EQ(e.ClientAddress, "192.0.2.7");
    EXPECT_EQ(e.ServerName, "server-a");
    EXPECT_NE(e.Details.find(c.DetailsHas), std::string::npos) << c.Action << ": " << e.Details;
    EXPECT_TRUE(nlohmann::json::parse(e.Details).is_object()) << e.Details;
  }
  // Neither a typed password nor any stored hash appears anywhere in the trail.
  for (const TTextRow& row : db->Query("SELECT * FROM \"audit_log\""))
    for (const std::string& column : row) {
      EXPECT_EQ(column.find("secret"), std::string::npos) << column;
      EXPECT_EQ(column.find("$argon2"), std::string::npos) << column;
    }
  EXPECT_TRUE(Trail().Verify().Intact());
}

TEST_P(AuditTrailTest, SignInsAreRecordedAndTheirStampIsNoEdit) {
  db->Manager->Logout();
  EXPECT_FALSE(db->Manager->Login("alice", "wrong"));
  EXPECT_FALSE(db->Manager->Login("nobody", "pw"));
  EXPECT_TRUE(db->Manager->Login("alice", "pw"));
  const auto entries = Entries();
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].Action, "signin.failure");
  EXPECT_EQ(entries[0].Actor, "alice");
  EXPECT_NE(entries[0].Details.find("wrong password"), std::string::npos);
  EXPECT_EQ(entries[1].Target, "nobody");
  EXPECT_EQ(entries[2].Action, "signin.success");
  EXPECT_EQ(entries[2].Target, "alice");
}

TEST_P(AuditTrailTest, AnEntryAndItsChangeCommitTogetherOrNotAtAll) {
  // An entry that cannot be stored takes its change back with it.
  db->Execute(Pg() ? R"(ALTER TABLE "audit_log" ADD CONSTRAINT no_groups CHECK ("Action" <> 'group.added'))"
                   : R"(CREATE TRIGGER no_groups BEFORE INSERT ON "audit_log" WHEN NEW."Action" = 'group.added'
                        BEGIN SELECT RAISE(ABORT, 'refused'); END)");
  Groups().Append();
  Groups().FieldByName("GroupName")->SetAsString("ops");
  EXPECT_THROW(Groups().Post(), EDatabaseError);
  Groups().Cancel();
  EXPECT_TRUE(db->Query(R"(SELECT 1 FROM "groups" WHERE "GroupName" = 'ops')").empty());
  // A change the database refuses leaves no entry.
  Users().Append();
  Users().FieldByName("UserName")->SetAsString("alice");
  Users().FieldByName("Password")->SetAsString("Dup7#secret-hW4qZm");
  EXPECT_THROW(Users().Post(), EDatabaseError);
  Users().Cancel();
  EXPECT_TRUE(Entries().empty());
}

// A server knows the newest entry it wrote; another server's entries, and one of its own rolled
// back, make that stale, and the chain must still run on without a fork or a gap.
TEST_P(AuditTrailTest, ServersSharingTheDatabaseWriteOneChain) {
  TSecurityFixture other({}, FName);
  other.Manager->AuditTrail()->SetKey(kKey);
  other.Manager->AuditTrail()->SetServerName("server-b");
  auto grants = [](TSecurityFixture& Fixture) -> TkelUserAccessBindary& { return *Fixture.Manager->UserBindary()->UserPermissions(); };
  // An entry of a server in another process, which this one does not know of.
  auto elsewhere = [&](const std::string& Target) {
    const TkelAuditEntry newest = Trail().Read({.Limit = 1}).at(0);
    TkelAuditEntry e{newest.Seq + 1, newest.Time, "bob", "", "server-c", "test.event", Target, "{}", {}};
    e.Hash = AuditEntryHash(e, newest.Hash, kKey);
    db->Execute(R"(INSERT INTO "audit_log" ("Seq", "Time", "Actor", "Action", "Target", "ServerName", "Hash") VALUES ()" +
                std::to_string(e.Seq) + ", '" + e.Time + "', 'bob', 'test.event', '" + Target + "', 'server-c', '" + e.Hash + "')");
  };
  for (int round = 0; round < 3; ++round) {
    ASSERT_TRUE(grants(*db).GrantPermission("alice", "Edit"));
    ASSERT_TRUE(grants(other).RevokePermission("alice", "Edit"));
    elsewhere("c" + std::to_string(round));
    other.Manager->AuditTrail()->Record("test.event", "b" + std::to_string(round));
    Trail().Record("test.event", "a" + std::to_string(round));
  }
  // An append that the database refuses after it was chained leaves this server's newest ahead.
  db->Execute(Pg() ? R"(ALTER TABLE "audit_log" ADD CONSTRAINT no_x CHECK ("Target" <> 'x'))"
                   : R"(CREATE TRIGGER no_x BEFORE INSERT ON "audit_log" WHEN NEW."Target" = 'x' BEGIN SELECT RAISE(ABORT, 'refused'); END)");
  EXPECT_THROW(Trail().Record("test.event", "x"), EDatabaseError);
  Trail().Record("test.event", "after");
  other.Manager->AuditTrail()->Record("test.event", "after-b");
  const TkelAuditVerification v = Trail().Verify();
  EXPECT_TRUE(v.Intact()) << v.Break->Message();
  EXPECT_EQ(v.Checked, 18);  // the sign-in, five entries a round and the two after
  const auto entries = Trail().Read({.Limit = 20});
  ASSERT_EQ(entries.size(), 18u);
  EXPECT_EQ(entries[0].Seq, 18);
  EXPECT_EQ(entries[0].ServerName, "server-b");
  // The same in a table of the application's own.
  db->Execute(Pg() ? R"(CREATE TABLE "audit_own" (LIKE "audit_log" INCLUDING ALL))"
                   : R"(CREATE TABLE "audit_own" ("Seq" INTEGER PRIMARY KEY, "Time" TEXT, "Actor" TEXT, "ClientAddress" TEXT,
                        "ServerName" TEXT, "Action" TEXT, "Target" TEXT, "Details" TEXT, "Hash" TEXT))");
  for (TkelAuditTrail* trail : {&Trail(), other.Manager->AuditTrail()}) trail->SetTableName("audit_own");
  for (int round = 0; round < 2; ++round) {
    Trail().Record("test.event", "a");
    other.Manager->AuditTrail()->Record("test.event", "b");
  }
  EXPECT_EQ(Trail().Verify().Checked, 4);
  EXPECT_TRUE(Trail().Verify().Intact());
}

// The newest entry that a process knows of is its database's own: a process writing to two
// databases in turn chains each entry to its own database's newest. Here the databases refuse
// to chain an entry again, so an entry chained to the other database's newest fails its write.
TEST_P(AuditTrailTest, EachDatabaseOfAProcessChainsToItsOwnNewestEntry) {
  if (!Pg()) GTEST_SKIP() << "the newest-entry hint is PostgreSQL's";
  TSecurityFixture second({.Users = {{"bob"}}}, TPgTestServer::Instance()->NewDatabase());
  TkelAuditTrail& secondTrail = *second.Manager->AuditTrail();
  secondTrail.SetKey(kKey);
  secondTrail.Record("test.event", "first");
  for (TSecurityFixture* fixture : {db.get(), &second})
    fixture->Execute(R"sql(
CREATE OR REPLACE FUNCTION "audit_log_append"(seq bigint, previous text, "time" text, actor text, client text,
                                              server text, action text, target text, details text, hash text)
RETURNS TABLE ("Seq" bigint, "Hash" text) LANGUAGE plpgsql AS $fn$
BEGIN
  IF coalesce((SELECT max(l."Seq") FROM "audit_log" l), 0) <> seq - 1 THEN
    RAISE EXCEPTION 'chained to an entry that is not the newest';
  END IF;
  INSERT INTO "audit_log" ("Seq", "Time", "Actor", "ClientAddress", "ServerName", "Action", "Target", "Details", "Hash")
    VALUES (seq, "time", actor, client, server, action, target, details, hash);
END
$fn$)sql");
  for (int round = 0; round < 3; ++round) {
    Trail().Record("test.event", "a" + std::to_string(round));
    secondTrail.Record("test.event", "b" + std::to_string(round));
  }
  EXPECT_EQ(Trail().Verify().Checked, 4);  // the sign-in and three
  EXPECT_EQ(secondTrail.Verify().Checked, 4);
  EXPECT_TRUE(Trail().Verify().Intact() && secondTrail.Verify().Intact());
}

TEST_P(AuditTrailTest, VerificationReportsTheFirstEntryChangedRemovedOrPutInByHand) {
  for (int i = 0; i < 5; ++i) Trail().Record("test.event", "t" + std::to_string(i));
  EXPECT_EQ(Trail().Verify().Checked, 6);  // the sign-in and the five
  struct TCase {
    const char* Tamper;
    std::int64_t Seq;
    TkelAuditBreak::TKind Kind;
  };
  const std::vector<TCase> cases = {
      {R"(UPDATE "audit_log" SET "Target" = 'x' WHERE "Seq" = 3)", 3, TkelAuditBreak::Changed},
      {R"(DELETE FROM "audit_log" WHERE "Seq" = 4)", 4, TkelAuditBreak::Removed},
      {R"(UPDATE "audit_log" SET "Seq" = "Seq" + 100 WHERE "Seq" >= 4; UPDATE "audit_log" SET "Seq" = "Seq" - 99 WHERE "Seq" >= 100;
          INSERT INTO "audit_log" SELECT 4, "Time", "Actor", "ClientAddress", "ServerName", 'fake', "Target", "Details", "Hash" FROM "audit_log" WHERE "Seq" = 3)",
       4, TkelAuditBreak::Inserted},
      {R"(DELETE FROM "audit_log" WHERE "Seq" <= 2)", 1, TkelAuditBreak::Removed},
      {R"(UPDATE "audit_log" SET "Details" = '{"x":1}' WHERE "Seq" = 6)", 6, TkelAuditBreak::Changed},
  };
  db->Execute(R"(CREATE TABLE "audit_copy" AS SELECT * FROM "audit_log")");
  for (const TCase& c : cases) {
    db->Execute(c.Tamper);
    const TkelAuditVerification v = Trail().Verify();
    ASSERT_FALSE(v.Intact()) << c.Tamper;
    EXPECT_EQ(v.Break->Seq, c.Seq) << c.Tamper;
    EXPECT_EQ(v.Break->Kind, c.Kind) << c.Tamper;
    db->Execute(R"(DELETE FROM "audit_log"; INSERT INTO "audit_log" SELECT * FROM "audit_copy")");
    ASSERT_TRUE(Trail().Verify().Intact());
  }
  // Another key does not verify the chain.
  Trail().SetKey("another key of 32 bytes, not it.");
  EXPECT_EQ(Trail().Verify().Break->Seq, 1);
}

TEST_P(AuditTrailTest, RetentionIsAnEntryAndTheChainVerifiesFromTheOldestKept) {
  for (int i = 0; i < 3; ++i) Trail().Record("test.event", "old" + std::to_string(i));
  const std::string cutoff = Trail().Read({.Limit = 1})[0].Time + "~";  // after the newest so far
  EXPECT_EQ(Trail().DeleteBefore(cutoff), 4);
  Trail().Record("test.event", "new");
  const auto entries = Trail().Read({});
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[1].Action, "audit.retention");
  EXPECT_EQ(entries[1].Seq, 5);
  EXPECT_NE(entries[1].Details.find(R"("through":4)"), std::string::npos) << entries[1].Details;
  EXPECT_TRUE(Trail().Verify().Intact());
  // Removing what retention kept is still reported, and so is a second, honest retention.
  EXPECT_EQ(Trail().DeleteBefore(entries[0].Time + "~"), 2);
  EXPECT_TRUE(Trail().Verify().Intact());
  Trail().Record("test.event", "after");
  db->Execute(R"(DELETE FROM "audit_log" WHERE "Seq" = 7)");
  const TkelAuditVerification v = Trail().Verify();
  ASSERT_FALSE(v.Intact()) << "the retention entry that anchors the rest is gone";
  EXPECT_EQ(v.Break->Seq, 1);
  EXPECT_EQ(v.Break->Kind, TkelAuditBreak::Removed);
}

TEST_P(AuditTrailTest, FiltersNarrowAndPagesGoBackFromBefore) {
  for (int i = 0; i < 5; ++i) Trail().Record(i % 2 ? "test.odd" : "test.even", "t" + std::to_string(i));
  EXPECT_EQ(Trail().Read({.Action = "test.even"}).size(), 3u);
  EXPECT_EQ(Trail().Read({.Target = "t3"}).at(0).Action, "test.odd");
  EXPECT_EQ(Trail().Read({.Actor = "nobody"}).size(), 0u);
  const auto page = Trail().Read({.Limit = 2});
  ASSERT_EQ(page.size(), 2u);
  EXPECT_EQ(page[0].Seq, 6);
  EXPECT_EQ(Trail().Read({.After = &page[1], .Limit = 10}).at(0).Seq, 4);
  EXPECT_EQ(Trail().Read({.From = "2000-01-01", .To = "2000-01-02"}).size(), 0u);
  EXPECT_EQ(Trail().Read({.From = "2000-01-01"}).size(), 6u);
}

TEST_P(AuditTrailTest, OffRecordsNothing) {
  Trail().SetEnabled(false);
  Trail().Record("test.event", "x");
  ASSERT_TRUE(db->Manager->UserBindary()->UserPermissions()->GrantPermission("alice", "Edit"));
  Trail().SetEnabled(true);
  EXPECT_TRUE(Entries().empty());
}

INSTANTIATE_TEST_SUITE_P(Backends, AuditTrailTest, testing::Values(TBackend::SQLite, TBackend::PostgreSQL),
                         [](const auto& Info) { return Info.param == TBackend::SQLite ? "SQLite" : "PostgreSQL"; });
}  // namespace

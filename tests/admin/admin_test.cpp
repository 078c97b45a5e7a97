// kelsec-admin as an operator runs it: each command on a SQLite file and on a PostgreSQL
// database, its errors, and export and import.
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "core_interface/password_hash.h"
#include "data/pg_table.h"
#include "data/sqlite_table.h"
#include "pg_server.h"
#include "temp_database.h"

namespace {
enum class TBackend { SQLite, PostgreSQL };

struct TRun {
  int Status = -1;
  std::string Out, Err;
};

std::string Quote(const std::string& Text) {
  std::string out = "'";
  for (char c : Text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

constexpr const char* kPassword = "Corr3ct-Horse-Battery";
constexpr const char* kEmptyDocument = R"({"schema_version": 1, "users": [], "groups": [], "permissions": []})";

class AdminTool : public testing::TestWithParam<TBackend> {
 protected:
  void SetUp() override {
    if (GetParam() == TBackend::PostgreSQL && TPgTestServer::Instance() == nullptr)
      GTEST_SKIP() << "PostgreSQL is not installed";
    Write("password", std::string(kPassword) + "\n");
    Write("empty.json", kEmptyDocument);
    Db = NewDatabase();
  }
  // A new database, made empty with an import (which alone creates a missing SQLite file).
  std::string NewDatabase() {
    const std::string db = GetParam() == TBackend::SQLite ? Path("db" + std::to_string(FDatabases++) + ".sqlite")
                                                          : TPgTestServer::Instance()->NewDatabase();
    EXPECT_EQ(Run("import " + Path("empty.json"), db).Status, 0);
    return db;
  }
  std::string Path(const std::string& Name) const {
    return (std::filesystem::path(FFolder.Path()).parent_path() / Name).string();
  }
  void Write(const std::string& Name, const std::string& Text) const {
    std::ofstream(Path(Name), std::ios::binary) << Text;
  }
  std::string Read(const std::string& Name) const {
    std::ifstream in(Path(Name), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Runs kelsec-admin with Args (shell words) on Database, standard input from /dev/null.
  TRun Run(const std::string& Args, const std::string& Database = {}) {
    const std::string command = Quote(KELSEC_ADMIN) + " --db " + Quote(Database.empty() ? Db : Database) +
                                " --audit-key-file " + Quote(Path("audit.key")) + " " + Args +
                                " </dev/null >" + Quote(Path("out")) + " 2>" + Quote(Path("err"));
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, Read("out"), Read("err")};
  }
  TRun Ok(const std::string& Args) {
    TRun run = Run(Args);
    EXPECT_EQ(run.Status, 0) << Args << "\n" << run.Err;
    return run;
  }
  nlohmann::json Export(const std::string& Database = {}) {
    TRun run = Run("export --with-password-hashes", Database);
    EXPECT_EQ(run.Status, 0) << run.Err;
    return nlohmann::json::parse(run.Out);
  }
  std::string PasswordFile() const { return "--password-file " + Quote(Path("password")); }

  std::string Db;

 private:
  TTempDatabase FFolder;  // its folder holds the files of the case
  int FDatabases = 0;
};

INSTANTIATE_TEST_SUITE_P(Backends, AdminTool, testing::Values(TBackend::SQLite, TBackend::PostgreSQL),
                         [](const auto& Param) { return Param.param == TBackend::SQLite ? "SQLite" : "PostgreSQL"; });

TEST_P(AdminTool, EveryCommandMakesItsChangeThroughTheCore) {
  Ok("permission add SecurityAdmin");
  Ok("permission add ViewReports");
  Ok("user add alice --full-name 'Alice Liddell' " + PasswordFile());
  Ok("user add bob --disabled " + PasswordFile());
  Ok("group add ops --description Operators");
  Ok("member add alice ops");
  Ok("member add bob ops");
  Ok("grant --user alice SecurityAdmin");
  Ok("grant --group ops ViewReports");
  nlohmann::json doc = Export();
  ASSERT_EQ(doc["users"].size(), 2u);
  const nlohmann::json& alice = doc["users"][0];
  EXPECT_EQ(alice["full_name"], "Alice Liddell");
  EXPECT_TRUE(alice["enabled"].get<bool>());
  EXPECT_FALSE(doc["users"][1]["enabled"].get<bool>());
  // The password step hashed what was read from the file.
  EXPECT_TRUE(VerifyPassword(alice["password_hash"].get<std::string>(), kPassword));
  EXPECT_EQ(alice["permissions"], nlohmann::json::array({"SecurityAdmin"}));
  EXPECT_EQ(doc["groups"][0]["members"], nlohmann::json::array({"alice", "bob"}));
  EXPECT_EQ(doc["groups"][0]["permissions"], nlohmann::json::array({"ViewReports"}));

  TRun users = Ok("user list");
  EXPECT_EQ(users.Out,
            "NAME   FULL NAME      ENABLED  GROUPS  PERMISSIONS  LAST ACCESS\n"
            "alice  Alice Liddell  yes      1       1            -\n"
            "bob                   no       1       0            -\n");
  EXPECT_EQ(nlohmann::json::parse(Ok("group list --json").Out), doc["groups"]);
  EXPECT_EQ(nlohmann::json::parse(Ok("permission list --json").Out), doc["permissions"]);
  // A plain export leaves the hashes out.
  EXPECT_EQ(Ok("export").Out.find("password_hash"), std::string::npos);

  Write("password", "An0ther-long-phrase\n");
  Ok("user passwd alice " + PasswordFile());
  Ok("user enable bob");
  Ok("user disable alice");
  Ok("user edit alice --rename alice.l --full-name 'Alice L.'");
  doc = Export();
  EXPECT_EQ(doc["users"][0]["name"], "alice.l");
  EXPECT_EQ(doc["users"][0]["full_name"], "Alice L.");
  EXPECT_FALSE(doc["users"][0]["enabled"].get<bool>());
  EXPECT_TRUE(doc["users"][1]["enabled"].get<bool>());
  EXPECT_TRUE(VerifyPassword(doc["users"][0]["password_hash"].get<std::string>(), "An0ther-long-phrase"));
  EXPECT_EQ(doc["users"][0]["permissions"], nlohmann::json::array({"SecurityAdmin"}));  // the grant followed the rename
  EXPECT_EQ(doc["groups"][0]["members"], nlohmann::json::array({"alice.l", "bob"}));

  Ok("revoke --user alice.l SecurityAdmin");
  Ok("member remove bob ops");
  Ok("permission remove ViewReports");  // and its grant to ops
  doc = Export();
  EXPECT_EQ(doc["users"][0]["permissions"], nlohmann::json::array());
  EXPECT_EQ(doc["groups"][0]["members"], nlohmann::json::array({"alice.l"}));
  EXPECT_EQ(doc["groups"][0]["permissions"], nlohmann::json::array());
  EXPECT_EQ(doc["permissions"].size(), 1u);
  Ok("group remove ops");
  Ok("user remove bob");
  doc = Export();
  EXPECT_EQ(doc["groups"], nlohmann::json::array());
  ASSERT_EQ(doc["users"].size(), 1u);
  EXPECT_EQ(doc["users"][0]["name"], "alice.l");
}

TEST_P(AdminTool, ErrorsArePlainOnStandardErrorWithStatusOneAndChangeNothing) {
  Ok("permission add ViewReports");
  Ok("user add alice " + PasswordFile());
  Ok("group add ops");
  Write("weak", "password\n");
  Write("blank", "\n");
  const nlohmann::json before = Export();
  const struct {
    std::string Args, Message;
  } cases[] = {
      {"user add carol --password-file " + Quote(Path("weak")), "This password is too common; choose another."},
      {"user passwd alice --password-file " + Quote(Path("weak")), "This password is too common; choose another."},
      {"user passwd alice --password-file " + Quote(Path("blank")), "has an empty first line"},
      {"user add carol", "There is no terminal to type the password at; give it with --password-file."},
      {"user add ' carol' " + PasswordFile(), "user name"},
      {"user add alice " + PasswordFile(), "There is a user \"alice\" already."},
      {"user passwd nobody " + PasswordFile(), "There is no user \"nobody\"."},
      {"user edit alice --rename ' x'", "user name"},
      {"group add ops", "There is a group \"ops\" already."},
      {"member add nobody ops", "There is no user \"nobody\"."},
      {"member remove alice ops", "is no member of the group"},
      {"grant --user alice Typo", "There is no permission \"Typo\""},
      {"grant --group nobody ViewReports", "There is no group \"nobody\"."},
      {"revoke --user alice ViewReports", "does not hold"},
      {"permission remove Typo", "There is no permission \"Typo\"."},
      {"user add carol --password secret", "--password"},
  };
  for (const auto& c : cases) {
    TRun run = Run(c.Args);
    EXPECT_EQ(run.Status, 1) << c.Args;
    EXPECT_TRUE(run.Err.starts_with("kelsec-admin: ")) << c.Args << ": " << run.Err;
    EXPECT_NE(run.Err.find(c.Message), std::string::npos) << c.Args << ": " << run.Err;
    EXPECT_EQ(run.Out, "") << c.Args;
  }
  EXPECT_EQ(Export(), before);
}

TEST_P(AdminTool, ExportThenImportIntoAnEmptyDatabaseGivesTheSameDocumentByteForByte) {
  Ok("permission add SecurityAdmin");
  Ok("user add 'bob <admin>' --full-name 'Bob & \"Sons\"' " + PasswordFile());
  Ok("user add zoë " + PasswordFile());
  Ok("group add 'R&D <lab>'");
  Ok("member add zoë 'R&D <lab>'");
  Ok("grant --group 'R&D <lab>' SecurityAdmin");
  Ok("grant --user 'bob <admin>' SecurityAdmin");
  Ok("export --with-password-hashes --output " + Quote(Path("first.json")));
  // A form policy row travels too.
  nlohmann::ordered_json doc = nlohmann::ordered_json::parse(Read("first.json"));
  doc["permissions"].push_back(
      {{"name", "EditCustomers"}, {"form", "MainForm"}, {"items", "edName,btSave"}, {"action", 0}});
  Write("first.json", doc.dump(2) + "\n");
  Ok("import " + Quote(Path("first.json")));
  Ok("export --with-password-hashes --output " + Quote(Path("first.json")));

  const std::string empty = NewDatabase();
  TRun imported = Run("import " + Quote(Path("first.json")), empty);
  ASSERT_EQ(imported.Status, 0) << imported.Err;
  EXPECT_TRUE(imported.Out.ends_with("Added 8, changed 0, removed 0\n")) << imported.Out;
  TRun second = Run("export --with-password-hashes", empty);
  EXPECT_EQ(second.Out, Read("first.json"));
  // Idempotent: the same document again changes nothing.
  EXPECT_EQ(Run("import " + Quote(Path("first.json")), empty).Out, "Added 0, changed 0, removed 0\n");
  // The imported hash signs the user in as before.
  const nlohmann::json stored = Export(empty);
  EXPECT_TRUE(VerifyPassword(stored["users"][1]["password_hash"].get<std::string>(), kPassword));
}

TEST_P(AdminTool, ADryRunPrintsTheChangesAndAnImportMakesExactlyThem) {
  Ok("permission add Old");
  Ok("user add alice " + PasswordFile());
  Ok("user add bob " + PasswordFile());
  Ok("group add ops");
  Ok("member add bob ops");
  Ok("export --output " + Quote(Path("doc.json")));
  nlohmann::ordered_json doc = nlohmann::ordered_json::parse(Read("doc.json"));
  doc["users"].erase(1);  // bob goes, with his membership
  doc["groups"][0]["members"] = nlohmann::json::array();
  doc["users"][0]["enabled"] = false;  // alice changes
  doc["groups"].push_back({{"name", "qa"}, {"description", nullptr}, {"permissions", {"New"}}, {"members", {"alice"}}});
  doc["permissions"][0]["name"] = "New";
  doc["users"].push_back({{"name", "dave"}, {"permissions", nlohmann::json::array()}});  // with no password
  Write("doc.json", doc.dump(2));
  const nlohmann::json before = Export();
  TRun dry = Ok("import --dry-run " + Quote(Path("doc.json")));
  EXPECT_EQ(dry.Out,
            "remove user \"bob\"\n"
            "remove permission \"Old\"\n"
            "remove member \"bob\" of group \"ops\"\n"
            "change user \"alice\" (enabled)\n"
            "add user \"dave\"\n"
            "add group \"qa\"\n"
            "add permission \"New\"\n"
            "add grant \"New\" to group \"qa\"\n"
            "add member \"alice\" of group \"qa\"\n"
            "Would add 5, change 1, remove 3\n");
  EXPECT_EQ(Export(), before);
  TRun real = Ok("import " + Quote(Path("doc.json")));
  EXPECT_TRUE(real.Out.ends_with("Added 5, changed 1, removed 3\n")) << real.Out;
  const nlohmann::json after = Export();
  ASSERT_EQ(after["users"].size(), 2u);
  EXPECT_FALSE(after["users"][0]["enabled"].get<bool>());
  EXPECT_FALSE(after["users"][1].contains("password_hash"));  // dave has none until user passwd
  // The document carried no hash: alice keeps hers.
  EXPECT_EQ(after["users"][0]["password_hash"], before["users"][0]["password_hash"]);
  EXPECT_EQ(after["groups"][0]["members"], nlohmann::json::array());
  EXPECT_EQ(after["groups"][1]["members"], nlohmann::json::array({"alice"}));
  EXPECT_EQ(Ok("import " + Quote(Path("doc.json"))).Out, "Added 0, changed 0, removed 0\n");
}

TEST_P(AdminTool, AnImportWithAnErrorChangesNothingAndNamesTheFirstErrorByItsPath) {
  Ok("permission add P");
  Ok("user add alice " + PasswordFile());
  const nlohmann::json before = Export();
  auto user = [](const char* name) {
    return nlohmann::json{{"name", name}, {"enabled", true}, {"permissions", nlohmann::json::array()}};
  };
  auto group = [](const char* name, nlohmann::json members) {
    return nlohmann::json{{"name", name}, {"permissions", nlohmann::json::array()}, {"members", members}};
  };
  // Lists as vectors: a braced list of one json is an array under GCC but a copy under clang.
  auto document = [](std::vector<nlohmann::json> users, std::vector<nlohmann::json> groups) {
    return nlohmann::json{
        {"schema_version", 1}, {"users", users}, {"groups", groups}, {"permissions", nlohmann::json::array()}};
  };
  nlohmann::json badDate = document({user("carol")}, {});
  badDate["users"][0]["created_date"] = "yesterday";
  const struct {
    nlohmann::json Document;
    std::string Message;
  } cases[] = {
      {document({user("carol")}, {group("ops", {"carol", "ghost", "nobody"})}),
       "$.groups[0].members[1]: the document has no user \"ghost\""},
      {document({user("carol"), user("dave"), user("carol")}, {}),
       "$.users[2].name: a second user named \"carol\""},
      {document({user("carol")}, {group("ops", {"carol", "carol"})}),
       "$.groups[0].members[1]: \"carol\" is listed twice"},
      {document({user("carol\tx")}, {}), "$.users[0].name: "},
      {nlohmann::json{{"schema_version", 2}}, "$.schema_version: must be 1"},
      {document({nlohmann::json{{"name", 5}}}, {}), "$.users[0].name: must be a string"},
      {badDate, "$.users[0].created_date: must be a date written YYYY-MM-DD"},
  };
  for (const auto& c : cases) {
    Write("bad.json", c.Document.dump());
    for (const char* mode : {"", "--dry-run "}) {
      TRun run = Run(std::string("import ") + mode + Quote(Path("bad.json")));
      EXPECT_EQ(run.Status, 1) << c.Document;
      EXPECT_NE(run.Err.find("kelsec-admin: " + c.Message), std::string::npos) << run.Err;
    }
  }
  Write("bad.json", "{\"schema_version\": 1, ");
  EXPECT_EQ(Run("import " + Quote(Path("bad.json"))).Status, 1);
  EXPECT_EQ(Export(), before);
}

// The changes are in the audit trail with the program and its operating-system user as the actor,
// and the chain holds under the key file.
TEST_P(AdminTool, ChangesAreAuditedWithTheOperatingSystemUserAsTheActor) {
  Ok("permission add P");
  Ok("user add alice " + PasswordFile());
  Ok("grant --user alice P");
  TRun verify = Ok("audit verify");
  EXPECT_TRUE(verify.Out.starts_with("The audit trail holds: ")) << verify.Out;
  std::istringstream lines(Ok("audit export").Out);
  std::vector<nlohmann::json> entries;
  for (std::string line; std::getline(lines, line);) entries.push_back(nlohmann::json::parse(line));
  ASSERT_FALSE(entries.empty());
  bool added = false;
  for (const nlohmann::json& e : entries) {
    EXPECT_TRUE(e["actor"].get<std::string>().starts_with("kelsec-admin (os user ")) << e;
    added = added || (e["target"] == "alice" && e["action"].get<std::string>().find("user") != std::string::npos);
  }
  EXPECT_TRUE(added) << entries.back();
  // Under another key the chain does not hold.
  Write("audit.key", std::string(64, 'a') + "\n");
  TRun broken = Run("audit verify");
  EXPECT_EQ(broken.Status, 1) << broken.Out;
}

// A trigger makes the database refuse the user "dave", the last row an import writes: the
// changes written before it must go with it.
TEST_P(AdminTool, AnImportThatTheDatabaseRefusesHalfwayLeavesNoneOfItsChanges) {
  Ok("permission add P");
  Ok("user add alice " + PasswordFile());
  Ok("user add bob " + PasswordFile());
  Ok("group add ops");
  Ok("member add bob ops");
  if (GetParam() == TBackend::SQLite) {
    TSQLiteConnection connection(nullptr);
    connection.SetDatabaseName(Db);
    connection.ExecuteScript(
        "CREATE TRIGGER refuse_dave BEFORE INSERT ON users WHEN NEW.UserName = 'dave' "
        "BEGIN SELECT RAISE(ABORT, 'dave is refused'); END;");
  } else {
    TPgConnection connection(nullptr);
    connection.SetDatabaseName(Db);
    connection.ExecuteScript(
        "CREATE FUNCTION refuse_dave() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
        "IF NEW.\"UserName\" = 'dave' THEN RAISE EXCEPTION 'dave is refused'; END IF; RETURN NEW; END $$;"
        "CREATE TRIGGER refuse_dave BEFORE INSERT ON users FOR EACH ROW EXECUTE FUNCTION refuse_dave();");
  }
  const nlohmann::json before = Export();
  nlohmann::ordered_json doc = nlohmann::ordered_json::parse(Ok("export").Out);
  doc["users"][0]["enabled"] = false;  // alice changes
  doc["users"].erase(1);               // bob goes
  doc["groups"][0]["members"] = nlohmann::json::array();
  doc["groups"].push_back({{"name", "qa"}, {"permissions", {"P"}}, {"members", nlohmann::json::array()}});
  doc["permissions"].push_back({{"name", "Q"}});
  for (const char* name : {"carol", "dave"})
    doc["users"].push_back({{"name", name}, {"permissions", nlohmann::json::array()}});
  Write("doc.json", doc.dump());
  TRun run = Run("import " + Quote(Path("doc.json")));
  EXPECT_EQ(run.Status, 1);
  EXPECT_TRUE(run.Err.starts_with("kelsec-admin: ")) << run.Err;
  EXPECT_EQ(Export(), before);
}

TEST_P(AdminTool, EveryCommandHasAManualPageStyleHelp) {
  for (const char* command : {"",
                              "user",
                              "user add",
                              "user edit",
                              "user remove",
                              "user enable",
                              "user disable",
                              "user passwd",
                              "user list",
                              "group",
                              "group add",
                              "group remove",
                              "group list",
                              "member add",
                              "member remove",
                              "grant",
                              "revoke",
                              "permission add",
                              "permission remove",
                              "permission list",
                              "export",
                              "import",
                              "audit",
                              "audit verify",
                              "audit export"}) {
    TRun run = Run(std::string(command) + " --help");
    EXPECT_EQ(run.Status, 0) << command;
    EXPECT_NE(run.Out.find("DESCRIPTION\n"), std::string::npos) << command;
    EXPECT_NE(run.Out.find("Usage:"), std::string::npos) << command;
  }
}

// The prompt does not depend on the back end.
class AdminPrompt : public AdminTool {};
INSTANTIATE_TEST_SUITE_P(SQLite, AdminPrompt, testing::Values(TBackend::SQLite));

// The prompt on a terminal: the password typed twice is not echoed, and is what gets stored.
TEST_P(AdminPrompt, APasswordTypedAtThePromptIsNotEchoed) {
  Ok("user add alice " + PasswordFile());
  int terminal = -1;
  const pid_t child = forkpty(&terminal, nullptr, nullptr, nullptr);
  ASSERT_GE(child, 0);
  if (child == 0) {
    execl(KELSEC_ADMIN, KELSEC_ADMIN, "--db", Db.c_str(), "user", "passwd", "alice", static_cast<char*>(nullptr));
    _exit(127);
  }
  std::string seen;
  auto readUntil = [&](const std::string& Text) {
    char buffer[256];
    while (seen.find(Text) == std::string::npos) {
      const ssize_t n = read(terminal, buffer, sizeof buffer);
      if (n <= 0) return false;
      seen.append(buffer, static_cast<std::size_t>(n));
    }
    return true;
  };
  const std::string typed = "Typed-at-the-pr0mpt\n";
  ASSERT_TRUE(readUntil("New password for alice: ")) << seen;
  ASSERT_EQ(write(terminal, typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
  ASSERT_TRUE(readUntil("Type it again: ")) << seen;
  ASSERT_EQ(write(terminal, typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
  EXPECT_TRUE(readUntil("Set the password of user alice")) << seen;
  int status = 0;
  waitpid(child, &status, 0);
  close(terminal);
  EXPECT_EQ(WEXITSTATUS(status), 0) << seen;
  EXPECT_EQ(seen.find("Typed-at"), std::string::npos) << seen;
  EXPECT_TRUE(VerifyPassword(Export()["users"][0]["password_hash"].get<std::string>(), "Typed-at-the-pr0mpt"));
}

TEST(AdminToolFile, AMissingSQLiteFileIsAnErrorAndIsNotCreated) {
  TTempDatabase file;
  const std::string document = file.Path() + ".json";
  std::ofstream(document) << kEmptyDocument;
  for (const std::string& args : {std::string("user list"), "import --dry-run " + Quote(document)}) {
    const std::string command = Quote(KELSEC_ADMIN) + " --db " + Quote(file.Path()) + " " + args + " >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    EXPECT_EQ(WEXITSTATUS(status), 1) << args;
    EXPECT_FALSE(std::filesystem::exists(file.Path())) << args;
  }
  std::filesystem::remove(document);
}
}  // namespace

#include "first_run.h"

#include "core_interface/form_policy.h"
#include "core_interface/schema.h"
#include "core_interface/security_manager.h"
#include "session_security.h"
#include "data/sqlite_table.h"

namespace {
constexpr const char* kAdminPermission = "SecurityAdmin";

struct SampleUser {
  const char* Name;
  const char* FullName;
};
constexpr SampleUser kUsers[] = {
    {"alice", "Alice Liddell"}, {"bob <admin>", "Bob & Sons"}, {"carol \"cc\" o'neil", "Carol O'Neil"}};
constexpr const char* kPermissions[] = {kAdminPermission, "ViewReports", "EditCustomers", "Export <all> & more"};
constexpr const char* kGroups[][2] = {{"Accounting", "Books and ledgers"}, {"R&D <lab>", "Research & \"development\""}};
constexpr const char* kUserPermissions[][2] = {{"alice", "ViewReports"}, {"bob <admin>", "Export <all> & more"}};
constexpr const char* kGroupPermissions[][2] = {{"Accounting", "ViewReports"}, {"R&D <lab>", "EditCustomers"}};
constexpr const char* kMembers[][2] = {{"alice", "Accounting"}, {"bob <admin>", "R&D <lab>"}, {"carol \"cc\" o'neil", "R&D <lab>"}};
// The sample policy of the main page: its customer edit and Save button are enabled only for
// holders of EditCustomers (the group R&D <lab>).
struct SamplePolicy {
  const char* Name;
  const char* Components;
  const char* FormName;
  TkelPolicyType Type;
};
constexpr SamplePolicy kPolicy{"EditCustomers", "edSampleName,btSampleSave", "MainForm", ptEnableDisable};

// A manager over the connection's tables (or over those of the database a session opens), owned
// by a scratch component, with its tables open.
struct Tables {
  TComponent Owner{nullptr};
  TkelSecurityManager* Manager;
  explicit Tables(TSQLiteConnection& connection) : Manager(BindSecurityManager(Owner, connection)) { OpenAll(Owner); }
  explicit Tables(const std::string& Database) : Manager(HandOver(CreateSessionSecurity(Database), Owner)) {
    OpenAll(*Owner.Components(0));
  }
  static void OpenAll(TComponent& Holder) {
    for (int i = 0; i < Holder.ComponentCount(); ++i)
      if (auto* ds = dynamic_cast<TDataSet*>(Holder.Components(i))) ds->Open();
  }
};

// Stores the sample policy unless that form has a policy of that name already (perhaps edited).
void AddPolicy(TkelSecurityManager& m, const SamplePolicy& policy) {
  TkelFormPolicy stored(nullptr);
  stored.SetSecurityManager(&m);
  stored.LoadPolicies(policy.FormName);
  for (int i = 0; i < stored.Policies()->Count(); ++i)
    if (stored.Policies()->Items(i)->PolicyName() == policy.Name) return;
  m.PermissionBindary()->StorePolicy(policy.Name, policy.Components, policy.FormName,
                                     static_cast<std::uint8_t>(policy.Type));
}

void AddPermission(TDataSet& permissions, const std::string& name) {
  if (permissions.Locate("Permission", Variant(name))) return;
  permissions.Append();
  permissions.FieldByName("Permission")->SetAsString(name);
  permissions.Post();
}

// Answers whether the user was made (false when one of that name is stored already).
bool AddUser(TkelSecurityManager& m, const std::string& name, const std::string& fullName, const std::string& password) {
  TkelUserBindary& users = *m.UserBindary();
  if (users.FindRecord(Variant(name))) return false;
  TDataSet& ds = *users.DataSource()->DataSet();
  ds.Append();
  ds.FieldByName(users.UserNameField())->SetAsString(name);
  ds.FieldByName(users.FullNameField())->SetAsString(fullName);
  if (!password.empty()) ds.FieldByName(users.PasswordField())->SetAsString(password);
  ds.FieldByName(users.EnabledField())->SetAsBoolean(true);
  ds.FieldByName(users.AccessCountField())->SetAsInteger(0);
  ds.FieldByName(users.CreatedDateField())->SetAsDateTime(Date());
  ds.FieldByName(users.CreatedTimeField())->SetAsDateTime(Time());
  ds.Post();
  return true;
}

bool AddAdministrator(Tables& t, const std::string& AdminPassword) {
  TDataSet& users = *t.Manager->UserBindary()->DataSource()->DataSet();
  if (!users.IsEmpty()) return false;
  AddPermission(*t.Manager->PermissionBindary()->DataSource()->DataSet(), kAdminPermission);
  AddUser(*t.Manager, "admin", "Administrator", AdminPassword);
  t.Manager->UserBindary()->UserPermissions()->GrantPermission("admin", kAdminPermission);
  return true;
}

std::vector<std::pair<std::string, std::string>> AddSamples(Tables& t, const std::function<std::string()>& NewPassword) {
  TkelSecurityManager& m = *t.Manager;
  for (const char* p : kPermissions) AddPermission(*m.PermissionBindary()->DataSource()->DataSet(), p);
  std::vector<std::pair<std::string, std::string>> made;
  for (const SampleUser& u : kUsers) {
    const std::string password = NewPassword ? NewPassword() : std::string();
    if (AddUser(m, u.Name, u.FullName, password)) made.emplace_back(u.Name, password);
  }
  TDataSet& groups = *m.GroupBindary()->DataSource()->DataSet();
  for (const auto& [name, description] : kGroups) {
    if (m.GroupBindary()->FindRecord(Variant(name))) continue;
    groups.Append();
    groups.FieldByName(m.GroupBindary()->GroupNameField())->SetAsString(name);
    groups.FieldByName(m.GroupBindary()->GroupDescriptionField())->SetAsString(description);
    groups.Post();
  }
  for (const auto& [user, permission] : kUserPermissions) m.UserBindary()->UserPermissions()->GrantPermission(user, permission);
  for (const auto& [group, permission] : kGroupPermissions) m.GroupBindary()->GroupPermissions()->GrantPermission(group, permission);
  for (const auto& [user, group] : kMembers) m.GroupBindary()->GroupMembershipBindary()->AddMember(user, group);
  AddPolicy(m, kPolicy);
  return made;
}
}  // namespace

bool PrepareDatabase(TSQLiteConnection& Connection, const std::string& AdminPassword) {
  CreateSecuritySchema(Connection);
  Tables t(Connection);
  return AddAdministrator(t, AdminPassword);
}

std::vector<std::pair<std::string, std::string>> AddSampleData(TSQLiteConnection& Connection,
                                                                const std::function<std::string()>& NewPassword) {
  Tables t(Connection);
  return AddSamples(t, NewPassword);
}

bool PrepareDatabase(const std::string& Database, const std::string& AdminPassword) {
  PrepareSecuritySchema(Database);
  Tables t(Database);
  return AddAdministrator(t, AdminPassword);
}

std::vector<std::pair<std::string, std::string>> AddSampleData(const std::string& Database,
                                                                const std::function<std::string()>& NewPassword) {
  Tables t(Database);
  return AddSamples(t, NewPassword);
}

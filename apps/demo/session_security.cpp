#include "session_security.h"

#include <mutex>
#include <vector>

#include "core_interface/schema.h"
#include "core_interface/security_manager.h"
#include "data/pg_table.h"
#include "data/sqlite_table.h"
#include "demo_settings.h"
#include "rtl/stream.h"
#include "rtl/typinfo.h"
#include "web/engine/application.h"

const TClassInfo& TSecurityData::StaticClassInfo() {
  static const TClassInfo info = TClassBuilder<TSecurityData>("TSecurityData", &TDataModule::StaticClassInfo())
                                     .KEL_FIELD(TSecurityData, Connection)
                                     .KEL_FIELD(TSecurityData, tbUsers)
                                     .KEL_FIELD(TSecurityData, dsUsers)
                                     .KEL_FIELD(TSecurityData, tbUserPermissions)
                                     .KEL_FIELD(TSecurityData, dsUserPermissions)
                                     .KEL_FIELD(TSecurityData, tbGroups)
                                     .KEL_FIELD(TSecurityData, dsGroups)
                                     .KEL_FIELD(TSecurityData, tbGroupPermissions)
                                     .KEL_FIELD(TSecurityData, dsGroupPermissions)
                                     .KEL_FIELD(TSecurityData, tbGroupMembers)
                                     .KEL_FIELD(TSecurityData, dsGroupMembers)
                                     .KEL_FIELD(TSecurityData, tbPermissions)
                                     .KEL_FIELD(TSecurityData, dsPermissions)
                                     .KEL_FIELD(TSecurityData, SecurityManager)
                                     .Build();
  return info;
}
KEL_REGISTER_CLASS(TSecurityData)

namespace {
// Pages read in a session find the session's security objects by name.
[[maybe_unused]] const int kSessionFinder = RegisterFindGlobalComponentProc([](const std::string& Name) -> TComponent* {
  TIWApplication* app = WebApplication();
  return app != nullptr ? app->SessionData().FindComponent(Name) : nullptr;
});

// Moves the module's tables onto PostgreSQL: a TPgConnection and a TPgTable for each table take
// the places, names and data sources of the SQLite ones, which go.
void MoveToPostgreSQL(TSecurityData& Module, const std::string& ConnectionString) {
  auto* connection = new TPgConnection(&Module);
  connection->SetDatabaseName(ConnectionString);
  std::pair<TSQLiteTable**, TDataSource*> tables[] = {
      {&Module.tbUsers, Module.dsUsers},           {&Module.tbUserPermissions, Module.dsUserPermissions},
      {&Module.tbGroups, Module.dsGroups},         {&Module.tbGroupPermissions, Module.dsGroupPermissions},
      {&Module.tbGroupMembers, Module.dsGroupMembers}, {&Module.tbPermissions, Module.dsPermissions}};
  for (auto& [table, source] : tables) {
    auto* pg = new TPgTable(&Module);
    pg->SetTableName((*table)->TableName());
    pg->SetConnection(connection);
    source->SetDataSet(pg);
    const std::string name = (*table)->Name();
    delete *table;
    *table = nullptr;
    pg->SetName(name);
  }
  delete Module.Connection;
  Module.Connection = nullptr;
  connection->SetName("Connection");
}
}  // namespace

std::unique_ptr<TSecurityData> CreateSecurityData() {
  auto module = std::make_unique<TSecurityData>(nullptr);
  ReadComponentResource(*module);
  module->SecurityManager->PasswordPolicy()->Assign(DemoSettings().PasswordPolicy);
  return module;
}

void ConfigureAuditTrail(TkelSecurityManager& Manager) {
  Manager.AuditTrail()->SetKey(DemoSettings().AuditKey);
  Manager.AuditTrail()->SetServerName(DemoSettings().ServerName);
}

TkelSecurityManager* BindSecurityManager(TComponent& Owner, TSQLiteConnection& Connection) {
  std::unique_ptr<TSecurityData> module = CreateSecurityData();
  for (TSQLiteTable* table : {module->tbUsers, module->tbUserPermissions, module->tbGroups, module->tbGroupPermissions,
                              module->tbGroupMembers, module->tbPermissions})
    table->SetConnection(&Connection);
  std::vector<TComponent*> moving;
  for (int i = 0; i < module->ComponentCount(); ++i)
    if (module->Components(i) != module->Connection) moving.push_back(module->Components(i));
  for (TComponent* c : moving) Owner.InsertComponent(c);
  ConfigureAuditTrail(*module->SecurityManager);
  return module->SecurityManager;
}

TSessionSecurity CreateSessionSecurity(const std::string& DatabasePath) {
  std::unique_ptr<TSecurityData> module = CreateSecurityData();
  if (IsPgConnectionString(DatabasePath)) {
    MoveToPostgreSQL(*module, DatabasePath);
  } else {
    module->Connection->SetDatabaseName(DatabasePath);
    module->Connection->Open();
  }
  TkelSecurityManager* manager = module->SecurityManager;
  ConfigureAuditTrail(*manager);
  return {std::move(module), manager};
}

// The connection that made the schema stays open for the rest of the process, and with it what
// the process shares about the database (its pool of server connections, the rows of its tables):
// otherwise every sign-in, finding nothing open, would connect to the database anew.
void PrepareSecuritySchema(const std::string& DatabasePath) {
  static std::mutex mutex;
  static std::vector<std::unique_ptr<TComponent>> kept;
  if (IsPgConnectionString(DatabasePath)) {
    auto connection = std::make_unique<TPgConnection>(nullptr);
    connection->SetDatabaseName(DatabasePath);
    connection->Open();
    CreateSecuritySchema(*connection);
    const std::lock_guard lock(mutex);
    kept.push_back(std::move(connection));
  } else {
    auto connection = std::make_unique<TSQLiteConnection>(nullptr);
    connection->SetDatabaseName(DatabasePath);
    connection->Open();
    CreateSecuritySchema(*connection);
    const std::lock_guard lock(mutex);
    kept.push_back(std::move(connection));
  }
}

void ReleaseRecords(const TkelSecurityManager& Manager) {
  for (const TkelBindary* binding : Manager.Bindings())
    if (TDataSource* source = binding->DataSource(); source != nullptr && source->DataSet() != nullptr)
      source->DataSet()->Close();
}

TkelSecurityManager* HandOver(TSessionSecurity&& Security, TComponent& Owner) {
  // A later hand-over in the same session leaves the name to the first.
  if (Owner.FindComponent(Security.Holder->Name()) != nullptr) Security.Holder->SetName("");
  Owner.InsertComponent(Security.Holder.get());
  Security.Holder.release();
  return Security.Manager;
}

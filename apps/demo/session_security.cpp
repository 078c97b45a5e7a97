#include "session_security.h"

#include <vector>

#include "core_interface/schema.h"
#include "core_interface/security_manager.h"
#include "data/sqlite_table.h"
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
}  // namespace

std::unique_ptr<TSecurityData> CreateSecurityData() {
  auto module = std::make_unique<TSecurityData>(nullptr);
  ReadComponentResource(*module);
  return module;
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
  return module->SecurityManager;
}

TSessionSecurity CreateSessionSecurity(const std::string& DatabasePath) {
  std::unique_ptr<TSecurityData> module = CreateSecurityData();
  module->Connection->SetDatabaseName(DatabasePath);
  module->Connection->Open();
  CreateSecuritySchema(*module->Connection);
  TkelSecurityManager* manager = module->SecurityManager;
  return {std::move(module), manager};
}

TkelSecurityManager* HandOver(TSessionSecurity&& Security, TComponent& Owner) {
  // A later hand-over in the same session leaves the name to the first.
  if (Owner.FindComponent(Security.Holder->Name()) != nullptr) Security.Holder->SetName("");
  Owner.InsertComponent(Security.Holder.get());
  Security.Holder.release();
  return Security.Manager;
}

// Opens the security settings page (TkelIWSecurityDlg) on an in-memory security database with
// one user, in a web session with no server, and checks that the page shows the user and that
// the core reports the package's version.
#include <iostream>
#include <string>

#include "core_interface/default_tables.h"
#include "core_interface/schema.h"
#include "core_interface/security_manager.h"
#include "data/sqlite_table.h"
#include "package/package_units.h"
#include "rtl/package_loader.h"
#include "security/uIWSecDlg.h"
#include "web/engine/test_session.h"

namespace {
int Fail(const std::string& What) {
  std::cerr << "kelsec-consumer: " << What << "\n";
  return 1;
}

// The page of a dialog bound to a manager over the six default tables, rendered once.
int ShowSecuritySettings() {
  TComponent root(nullptr);
  auto& connection = *Make<TSQLiteConnection>(&root);
  connection.SetDatabaseName(":memory:");
  CreateSecuritySchema(connection);
  connection.ExecuteScript(R"(INSERT INTO "users" ("UserName", "FullName", "Enabled") VALUES ('alice', 'Alice', 1))");

  auto& manager = *Make<TkelSecurityManager>(&root);
  BindDefaultTables(manager, connection);
  if (manager.Version() != KELSEC_PACKAGE_VERSION)
    return Fail("the core reports version " + manager.Version() + ", the package " + KELSEC_PACKAGE_VERSION);

  TIWTestSession session;
  auto& dialog = *Make<TkelIWSecurityDlg>(&root);
  dialog.SetSecurityManager(&manager);
  dialog.Execute();
  if (session.Render().find("alice") == std::string::npos) return Fail("the security settings page does not show alice");
  std::cout << "kelsec " << manager.Version() << ": the security settings page shows alice\n";
  return 0;
}
}  // namespace

int main() {
  try {
    const TPackageHandle package = LoadUnits(KelsecPackageUnits());
    const int status = ShowSecuritySettings();
    UnloadUnits(package);
    return status;
  } catch (const std::exception& e) {
    return Fail(e.what());
  }
}

// settings-site DATABASE [PORT]: serves a sign-in, then the security settings (for holders of
// SecurityAdmin) and change-password pages. On a new database it creates the user admin, holding
// SecurityAdmin, with the password in $SITE_ADMIN_PASSWORD. An application facing the network
// also throttles sign-ins; kelsec-demo shows how.
#include <cstdlib>
#include <iostream>
#include <utility>

#include "core_interface/default_tables.h"
#include "core_interface/schema.h"
#include "core_interface/security_manager.h"
#include "data/sqlite_table.h"
#include "package/package_units.h"
#include "password/uIWChangePasswordDlg.h"
#include "rtl/package_loader.h"
#include "rtl/typinfo.h"
#include "security/uIWSecDlg.h"
#include "web/controls/button.h"
#include "web/controls/edit.h"
#include "web/controls/label.h"
#include "web/engine/application.h"
#include "web/engine/server.h"

std::string Database;

// One per browser session: its own connection and security manager, made when it signs in.
class TSitePage : public TIWAppForm {
  KEL_CLASS
 public:
  explicit TSitePage(TComponent* AOwner) : TIWAppForm(AOwner) {}
  TIWEdit *edUserName = nullptr, *edPassword = nullptr;
  TIWButton *btSecurity = nullptr, *btChangePassword = nullptr;
  TIWLabel* lbMessage = nullptr;
  TkelIWSecurityDlg* SecurityDlg = nullptr;  // their pages come from the package
  TkelIWChangePasswordDlg* ChangePasswordDlg = nullptr;

  void btSignInClick(TObject*) {
    if (FManager == nullptr) {
      auto* connection = Make<TSQLiteConnection>(this);
      connection->SetDatabaseName(Database);
      FManager = Make<TkelSecurityManager>(this);
      BindDefaultTables(*FManager, *connection);
      SecurityDlg->SetSecurityManager(FManager);
      ChangePasswordDlg->SetSecurityManager(FManager);
    }
    const bool signedIn = FManager->Login(edUserName->Text, std::exchange(edPassword->Text, std::string()));
    lbMessage->SetCaption(signedIn ? "Signed in as " + edUserName->Text : "The user name or password is not correct.");
    if (signedIn) WebApplication().RenewSessionId();
  }
  // The server refuses clicks on disabled buttons, and every rendering sets what is allowed.
  void SitePageRender(TObject*) {
    const bool signedIn = FManager != nullptr && !FManager->CurrentUserName().empty();
    btSecurity->SetEnabled(signedIn && FManager->HasPermission("SecurityAdmin"));
    btChangePassword->SetEnabled(signedIn);
  }
  void btSecurityClick(TObject*) { SecurityDlg->Execute(); }
  void btChangePasswordClick(TObject*) { ChangePasswordDlg->Execute(); }

 private:
  TkelSecurityManager* FManager = nullptr;
};

const TClassInfo& TSitePage::StaticClassInfo() {
  static const TClassInfo info = TClassBuilder<TSitePage>("TSitePage", &TIWAppForm::StaticClassInfo())
      .KEL_FIELD(TSitePage, edUserName).KEL_FIELD(TSitePage, edPassword).KEL_FIELD(TSitePage, lbMessage)
      .KEL_FIELD(TSitePage, btSecurity).KEL_FIELD(TSitePage, btChangePassword)
      .KEL_FIELD(TSitePage, SecurityDlg).KEL_FIELD(TSitePage, ChangePasswordDlg)
      .KEL_METHOD(TSitePage, btSignInClick).KEL_METHOD(TSitePage, SitePageRender)
      .KEL_METHOD(TSitePage, btSecurityClick).KEL_METHOD(TSitePage, btChangePasswordClick)
      .Build();
  return info;
}
KEL_REGISTER_CLASS(TSitePage)

int main(int argc, char** argv) {
  if (argc < 2) return std::cerr << "usage: settings-site DATABASE [PORT]\n", 2;
  try {
    Database = argv[1];
    TSQLiteConnection connection(nullptr);
    connection.SetDatabaseName(Database);
    CreateSecuritySchema(connection);
    TkelSecurityManager setup(nullptr);
    BindDefaultTables(setup, connection);
    const char* password = std::getenv("SITE_ADMIN_PASSWORD");
    if (AddFirstAdministrator(setup, "admin", password ? password : "")) std::cout << "Created the user admin\n";
    const TPackageHandle package = LoadUnits(KelsecPackageUnits());
    TIWAppForm::SetAsMainForm(TSitePage::StaticClassInfo());
    TIWServerOptions options;
    options.Port = static_cast<std::uint16_t>(argc > 2 ? std::atoi(argv[2]) : 8090);
    TIWServer server(options);
    server.Start();
    std::cout << "Listening on http://127.0.0.1:" << server.Port() << "/ until the input ends" << std::endl;
    while (std::cin.get() != EOF) continue;
    server.Stop();
    UnloadUnits(package);
  } catch (const std::exception& e) {
    return std::cerr << "settings-site: " << e.what() << "\n", 1;
  }
}

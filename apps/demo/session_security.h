// The security objects of one signed-in browser session: the data module TSecurityData, read from
// its stored layout, with its own SQLite connection to the demo's database, the six tables with
// their data sources, and a security manager wired to them. The form designer opens the same
// layout.
#pragma once

#include <memory>
#include <string>

#include "rtl/data_module.h"

class TDataSource;
class TkelSecurityManager;
class TSQLiteConnection;
class TSQLiteTable;

class TSecurityData : public TDataModule {
  KEL_CLASS
 public:
  explicit TSecurityData(TComponent* AOwner) : TDataModule(AOwner) {}

  TSQLiteConnection* Connection = nullptr;
  TSQLiteTable* tbUsers = nullptr;
  TDataSource* dsUsers = nullptr;
  TSQLiteTable* tbUserPermissions = nullptr;
  TDataSource* dsUserPermissions = nullptr;
  TSQLiteTable* tbGroups = nullptr;
  TDataSource* dsGroups = nullptr;
  TSQLiteTable* tbGroupPermissions = nullptr;
  TDataSource* dsGroupPermissions = nullptr;
  TSQLiteTable* tbGroupMembers = nullptr;
  TDataSource* dsGroupMembers = nullptr;
  TSQLiteTable* tbPermissions = nullptr;
  TDataSource* dsPermissions = nullptr;
  TkelSecurityManager* SecurityManager = nullptr;
};

// The data module read from its layout, not yet connected.
std::unique_ptr<TSecurityData> CreateSecurityData();

// Gives the manager's audit trail the demo's key and server name (DemoSettings).
void ConfigureAuditTrail(TkelSecurityManager& Manager);

// A manager under Owner bound to the six default tables of Connection: the data module's tables,
// data sources and manager move to Owner (the module and its own connection are dropped).
TkelSecurityManager* BindSecurityManager(TComponent& Owner, TSQLiteConnection& Connection);

// The holder (the data module) owns everything; destroying it drops them all. The sign-in owns it
// while it tries, and hands it to the session only when the sign-in succeeds.
struct TSessionSecurity {
  std::unique_ptr<TComponent> Holder;
  TkelSecurityManager* Manager;
};
// The data module connected to the database (a SQLite file, or PostgreSQL for a libpq connection
// string or URI, whose tables then are TPgTables). It expects the security schema in place
// (PrepareSecuritySchema), so that opening one costs no statement of the schema's.
TSessionSecurity CreateSessionSecurity(const std::string& DatabasePath);
// Creates the security tables that the database lacks, once per process at start, and keeps the
// database open until the process ends.
void PrepareSecuritySchema(const std::string& DatabasePath);

// Closes the tables bound to Manager: a session that shows no records then holds none of them,
// however large the tables, and the next use opens them again on the tables' shared snapshots.
void ReleaseRecords(const TkelSecurityManager& Manager);

// Hands the holder to Owner (the session), which owns it from then on; answers its manager. The
// session's pages find the first one handed over by its name (SecurityData.SecurityManager).
TkelSecurityManager* HandOver(TSessionSecurity&& Security, TComponent& Owner);

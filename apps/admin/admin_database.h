// The security database that kelsec-admin works on: a SQLite file or a PostgreSQL connection
// string, with the default schema and a security manager bound to its six tables.
#pragma once

#include <functional>
#include <string>

#include "rtl/component.h"

class TDataSet;
class TkelSecurityManager;
class TPgConnection;
class TSQLiteConnection;

class TAdminDatabase {
 public:
  // Opens Target (IsPgConnectionString tells the two apart) and creates the tables that are
  // missing. A SQLite file that does not exist is an error unless Create is set, so a mistyped
  // path makes no new, empty database.
  TAdminDatabase(const std::string& Target, bool Create);
  ~TAdminDatabase();
  TAdminDatabase(const TAdminDatabase&) = delete;
  TAdminDatabase& operator=(const TAdminDatabase&) = delete;

  TkelSecurityManager& Manager() const { return *FManager; }
  // A second data set on the users table that the password step does not watch, for storing an
  // exported password hash as it stands (an import): the step would take it for a typed password.
  TDataSet& StoredUsers();
  // Runs Body in one transaction on the database: every write of the bound data sets inside it
  // commits together when Body returns, and none when it raises (so they take no savepoint each).
  void RunInOneTransaction(const std::function<void()>& Body) { Run(Body, true); }
  // Runs Body, which only reads, on one snapshot of the database, so that the six tables it reads
  // agree with each other however others write meanwhile.
  void RunInSnapshot(const std::function<void()>& Body) { Run(Body, false); }

 private:
  // Writes: SQLite's write lock is taken at once; else the transaction only reads, on one
  // snapshot (repeatable read on PostgreSQL).
  void Run(const std::function<void()>& Body, bool Writes);

  TComponent FOwner{nullptr};
  TSQLiteConnection* FSQLite = nullptr;
  TPgConnection* FPg = nullptr;
  TkelSecurityManager* FManager = nullptr;
  TDataSet* FStoredUsers = nullptr;
};

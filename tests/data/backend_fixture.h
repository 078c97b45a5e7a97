// The table data sets of both back ends behind one fixture, so that the cases whose behaviour is
// shared run from one table against SQLite (a temp file) and PostgreSQL (the tests' own server).
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "data/dataset.h"
#include "data/pg_table.h"
#include "data/sqlite_table.h"
#include "data_fixture.h"
#include "pg_server.h"

enum class TBackendKind { SQLite, PostgreSQL };

inline std::string BackendName(const ::testing::TestParamInfo<TBackendKind>& Info) {
  return Info.param == TBackendKind::SQLite ? "SQLite" : "PostgreSQL";
}

class BackendTest : public ::testing::TestWithParam<TBackendKind> {
 protected:
  void SetUp() override {
    if (Pg()) {
      TPgTestServer* server = TPgTestServer::Instance();
      if (server == nullptr) GTEST_SKIP() << "PostgreSQL is not installed";
      FName = server->NewDatabase();
    } else {
      FName = FDir.File("test.db");
    }
  }
  bool Pg() const { return GetParam() == TBackendKind::PostgreSQL; }
  // The SQL text of the back end under test.
  const std::string& Sql(const std::string& SQLite, const std::string& PostgreSQL) const { return Pg() ? PostgreSQL : SQLite; }

  // A connection standing for one application server; Server 1 stands for another one, with
  // snapshots and server connections of its own.
  TComponent* Connection(int Server = 0) {
    auto& slot = FConnections[Server];
    if (slot != nullptr) return slot;
    if (Pg()) {
      auto* c = new TPgConnection(FOwner.get());
      c->SetDatabaseName(FName + " application_name=server" + std::to_string(Server));
      slot = c;
    } else {
      auto* c = new TSQLiteConnection(FOwner.get());
      c->SetDatabaseName(FName);
      slot = c;
    }
    return slot;
  }
  // Destroys a server's connection under the tables on it.
  void DropConnection(int Server) {
    delete FConnections.at(Server);
    FConnections.erase(Server);
  }
  // Runs SQL text on the database, as another writer would.
  void Execute(const std::string& Text, int Server = 1) {
    if (Pg()) static_cast<TPgConnection*>(Connection(Server))->ExecuteScript(Text);
    else static_cast<TSQLiteConnection*>(Connection(Server))->ExecuteScript(Text);
  }
  TDataSet* Table(const std::string& Name, int Server = 0, bool Open = true) {
    TDataSet* table;
    if (Pg()) {
      auto* t = new TPgTable(FOwner.get());
      t->SetConnection(static_cast<TPgConnection*>(Connection(Server)));
      t->SetTableName(Name);
      table = t;
    } else {
      auto* t = new TSQLiteTable(FOwner.get());
      t->SetConnection(static_cast<TSQLiteConnection*>(Connection(Server)));
      t->SetTableName(Name);
      table = t;
    }
    if (Open) table->Open();
    return table;
  }

 private:
  TempDir FDir;
  std::string FName;
  std::unique_ptr<TComponent> FOwner = std::make_unique<TComponent>(nullptr);
  std::map<int, TComponent*> FConnections;
};

#define KEL_BOTH_BACKENDS(Suite) \
  INSTANTIATE_TEST_SUITE_P(Backends, Suite, ::testing::Values(TBackendKind::SQLite, TBackendKind::PostgreSQL), BackendName)

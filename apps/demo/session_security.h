// The security objects of one signed-in browser session: its own SQLite connection to the demo's
// database, the six tables with their data sources, and a security manager wired to them, all
// owned by one holder component.
#pragma once

#include <memory>
#include <string>

class TComponent;
class TkelSecurityManager;
class TSQLiteConnection;

// A manager under Owner bound to the six default tables of Connection (tables and data sources
// are created under Owner too).
TkelSecurityManager* BindSecurityManager(TComponent& Owner, TSQLiteConnection& Connection);

// The holder owns everything; destroying it drops them all. The sign-in owns it while it tries,
// and hands it to the session only when the sign-in succeeds.
struct TSessionSecurity {
  std::unique_ptr<TComponent> Holder;
  TkelSecurityManager* Manager;
};
TSessionSecurity CreateSessionSecurity(const std::string& DatabasePath);

// Hands the holder to Owner (the session), which owns it from then on; answers its manager.
TkelSecurityManager* HandOver(TSessionSecurity&& Security, TComponent& Owner);

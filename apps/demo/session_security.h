// The security objects of one signed-in browser session: its own SQLite connection to the demo's
// database, the six tables with their data sources, and a security manager wired to them, all
// owned by the session's component root (destroyed with the session).
#pragma once

#include <string>

class TComponent;
class TkelSecurityManager;
class TSQLiteConnection;

// A manager under Owner bound to the six default tables of Connection (tables and data sources
// are created under Owner too).
TkelSecurityManager* BindSecurityManager(TComponent& Owner, TSQLiteConnection& Connection);

// Creates them in one holder component under Owner and answers the manager; deleting the
// manager's owner (the holder) drops them all.
TkelSecurityManager* CreateSessionSecurity(TComponent& Owner, const std::string& DatabasePath);

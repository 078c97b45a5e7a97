// What the demo was started with, fixed before the server starts and read by the pages.
#pragma once

#include <string>

struct TDemoSettings {
  std::string DatabasePath;
  // The audit trail's key (see audit_key.h) and this server's name in its entries.
  std::string AuditKey;
  std::string ServerName;
};

TDemoSettings& DemoSettings();

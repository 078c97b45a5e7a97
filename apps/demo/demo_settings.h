// What the demo was started with, fixed before the server starts and read by the pages.
#pragma once

#include <string>

#include "core_interface/password_policy.h"

struct TDemoSettings {
  std::string DatabasePath;
  // Given to the security manager of every session and of the first run.
  TkelPasswordPolicy PasswordPolicy;
  // The audit trail's key (see audit_key.h) and this server's name in its entries.
  std::string AuditKey;
  std::string ServerName;
};

TDemoSettings& DemoSettings();

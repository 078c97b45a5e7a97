// The security core's version, shown by the security manager and the form policy.
#pragma once

inline constexpr const char* kelSecurityVersion = "2.4.0.0";

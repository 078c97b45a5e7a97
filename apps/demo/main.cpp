// kelsec-demo: a web application that uses the package's dialogs on an embedded SQLite database or a
// PostgreSQL database shared by several servers.
#include <sodium.h>

#include <CLI/CLI.hpp>
#include <csignal>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>

#include <unistd.h>

#include "audit_key.h"
#include "demo_settings.h"
#include "first_run.h"
#include "login_form.h"
#include "session_security.h"
#include "server_options.h"
#include "sign_in_gate.h"
#include "start_checks.h"
#include "rtl/package_loader.h"
#include "rtl/resources.h"
#include "package/package_units.h"
#include "web/engine/server.h"
#include "core_interface/security_manager.h"
#include "core_interface/version.h"
#include "data/pg_database.h"
#include "data/pg_table.h"

namespace {
// 16 random letters and digits, for an administrator whose password nobody gave.
std::string RandomPassword() {
  static constexpr char kAlphabet[] = "abcdefghijkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
  std::string out;
  for (int i = 0; i < 16; ++i) out += kAlphabet[randombytes_uniform(sizeof kAlphabet - 1)];
  return out;
}

// The first line of the file, without its line end; an empty or unreadable file is an error.
std::string ReadPasswordFile(const std::string& Path) {
  std::ifstream in(Path);
  std::string line;
  if (!in || !std::getline(in, line)) throw Exception("Cannot read the admin password from " + Path);
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (line.empty()) throw Exception("The admin password file " + Path + " has an empty first line");
  return line;
}

void WaitForStopSignal() {
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  int received = 0;
  sigwait(&signals, &received);
}
}  // namespace

int main(int argc, char** argv) {
  CLI::App cli{"Quelvo Security demo: the package's administration pages on an embedded SQLite database or a shared PostgreSQL one"};
  std::string db = "kelsec-demo.db";
  std::uint16_t port = 8080;
  std::string bind = "127.0.0.1";
  std::string adminPassword;
  std::string adminPasswordFile;
  bool sampleData = false;
  std::size_t dbPool = TPgDatabase::ConnectionLimit();
  std::string layouts;
  std::string auditKeyFile;
  std::string serverName;
  int retentionDays = 0;
  TIWServerOptions options;
  TSignInThrottleOptions throttle;
  long long delayMs = throttle.Base.count(), maxDelayMs = throttle.Max.count();
  cli.set_version_flag("--version", std::string("kelsec-demo ") + kelSecurityVersion);
  cli.add_option("--db", db,
                 "SQLite database file, created when missing (a relative path is taken from the current folder), or "
                 "a PostgreSQL connection string (postgresql://user@host/dbname or 'host=... dbname=...'), whose "
                 "tables are created when missing")
      ->capture_default_str();
  cli.add_option("--db-pool", dbPool,
                 "Most connections to a PostgreSQL database this server holds; a request waits for one to come free")
      ->check(CLI::Range(1, 1000))
      ->capture_default_str();
  cli.add_option("--port", port, "Port to listen on (0 picks a free one)")->capture_default_str();
  cli.add_option("--bind", bind, "Address to listen on")->capture_default_str();
  cli.add_option("--admin-password", adminPassword,
                 "Password of the user 'admin' on a new database (else --admin-password-file, else "
                 "$KELSEC_ADMIN_PASSWORD, else a random one). Other local users can read it in the process list: "
                 "prefer --admin-password-file or the environment variable");
  cli.add_option("--admin-password-file", adminPasswordFile,
                 "File whose first line is the password of the user 'admin' on a new database")
      ->check(CLI::ExistingFile);
  cli.add_option("--sign-in-delay-ms", delayMs,
                 "How long a user name and address, or an address, is refused after its first failed sign-in past "
                 "the free ones; it doubles with each further failure")
      ->check(CLI::Range(1LL, 3600000LL))
      ->capture_default_str();
  cli.add_option("--sign-in-max-delay-ms", maxDelayMs, "Longest time a sign-in is refused after failures")
      ->check(CLI::Range(1LL, 3600000LL))
      ->capture_default_str();
  cli.add_option("--max-sessions-per-user", options.MaxSessionsPerUser,
                 "Signed-in sessions one user may hold; the next sign-in ends that user's oldest")
      ->check(CLI::Range(std::size_t{1}, std::size_t{100000}))
      ->capture_default_str();
  cli.footer(
      "Sign-in throttling: a refused attempt is answered at once with the seconds to wait, and holds nothing. "
      "Only settled failures count (a database error is none). After " + std::to_string(throttle.PairFreeFailures) +
      " failures for one user name from one address, or " + std::to_string(throttle.AddressFreeFailures) +
      " from one address, each further failure refuses that key for the delay, doubling up to the maximum. After " +
      std::to_string(throttle.UserFreeFailures) + " failures of one user name from all addresses together, each "
      "further one refuses it for " + std::to_string(throttle.UserDelay.count() / 1000) +
      " s, except from addresses that signed in as that user before. A success clears its user name and address; "
      "failures are forgotten after " + std::to_string(throttle.ForgetAfter.count() / 60000) + " minutes. At most " +
      std::to_string(throttle.MaxPendingPerPair) + " attempts of one user name and address, and " +
      std::to_string(throttle.MaxPendingPerAddress) + " of one address, are checked at once.\n"
      "Guest sessions (not signed in): at most " + std::to_string(options.MaxGuestSessionsPerAddress) +
      " per client address, " + std::to_string(options.MaxGuestSessions) +
      " in all; a new one past its address's quota ends that address's least recently used one.");
  TkelPasswordPolicy& passwords = DemoSettings().PasswordPolicy;
  int minLength = passwords.MinLength(), maxLength = passwords.MaxLength(), minStrength = passwords.MinStrengthBits();
  bool allowUserName = false;
  cli.add_option("--password-min-length", minLength, "Fewest characters of a new password")
      ->check(CLI::Range(1, 256))
      ->capture_default_str();
  cli.add_option("--password-max-length", maxLength, "Most characters of a new password (bounds the hashing cost)")
      ->check(CLI::Range(8, 4096))
      ->capture_default_str();
  cli.add_option("--password-min-strength", minStrength,
                 "Guessing effort in bits (zxcvbn's estimate) a new password must reach; 20 refuses common and "
                 "leaked passwords, 0 turns the check off")
      ->check(CLI::Range(0, 128))
      ->capture_default_str();
  cli.add_flag("--password-allow-user-name", allowUserName, "Let a new password contain the user name");
  cli.add_flag("--sample-data", sampleData,
               "On a new database, add sample users (with passwords shown once), groups, permissions and memberships");
  cli.add_option("--layouts", layouts,
                 "Folder of page layouts (*.dfm, as kelsec-designer saves them) served instead of the built-in ones")
      ->check(CLI::ExistingDirectory);
  cli.add_option("--audit-key-file", auditKeyFile,
                 "File holding the audit trail's key, made with a new random key when missing (default: the "
                 "database file's name with .audit-key, or kelsec-audit.key in the current folder on PostgreSQL). "
                 "Servers sharing one database need the same key");
  cli.add_option("--server-name", serverName, "This server's name in the audit trail (default: the host name)");
  cli.add_option("--audit-retention-days", retentionDays,
                 "At start, delete audit entries older than this many days (0, the default, keeps everything)")
      ->check(CLI::Range(0, 1000000))
      ->capture_default_str();
  AddServerOptions(cli, options);
  CLI11_PARSE(cli, argc, argv);
  TPgDatabase::SetConnectionLimit(dbPool);
  passwords.SetMinLength(minLength);
  passwords.SetMaxLength(std::max(minLength, maxLength));
  passwords.SetMinStrengthBits(minStrength);
  passwords.SetRejectUserName(!allowUserName);

  // Signals are taken by WaitForStopSignal only; block them before any thread starts.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);

  try {
    if (sodium_init() < 0) throw Exception("The random number source is not available");
    // Everything is checked before anything is created: the database and its administrator come
    // only once the address can be listened on and every layout reads.
    TPackageHandle package = LoadUnits(KelsecPackageUnits());
    if (!layouts.empty())
      for (const std::string& name : LoadLayouts(layouts)) std::cout << "Layout " << name << " from " << layouts << std::endl;
    CheckCanListen(bind, port);
    if (adminPassword.empty() && !adminPasswordFile.empty()) adminPassword = ReadPasswordFile(adminPasswordFile);
    if (adminPassword.empty())
      if (const char* env = std::getenv("KELSEC_ADMIN_PASSWORD")) adminPassword = env;
    bool generated = adminPassword.empty();
    if (generated) adminPassword = RandomPassword();

    if (!IsPgConnectionString(db)) {
      db = std::filesystem::absolute(db).lexically_normal().string();
      std::cout << "Database " << db << std::endl;
    }
    if (auditKeyFile.empty()) auditKeyFile = IsPgConnectionString(db) ? "kelsec-audit.key" : db + ".audit-key";
    DemoSettings().AuditKey = LoadOrCreateAuditKey(auditKeyFile);
    if (serverName.empty()) {
      char host[256] = {};
      gethostname(host, sizeof host - 1);
      serverName = host;
    }
    DemoSettings().ServerName = serverName;
    const bool created = PrepareDatabase(db, adminPassword);
    if (created && generated)
      std::cout << "Created user 'admin' with the password " << adminPassword << " (shown only this once)" << std::endl;
    if (sampleData && created) {
      for (const auto& [user, password] : AddSampleData(db, RandomPassword))
        std::cout << "Created sample user '" << user << "' with the password " << password << " (shown only this once)"
                  << std::endl;
    } else if (sampleData) {
      // Sample rows go only into a new database, so rows deleted since do not come back.
      std::cout << "The database has users already: --sample-data added nothing" << std::endl;
    }
    DemoSettings().DatabasePath = db;
    if (retentionDays > 0) {
      TSessionSecurity security = CreateSessionSecurity(db);
      const std::int64_t deleted = security.Manager->AuditTrail()->DeleteOlderThan(retentionDays);
      std::cout << "Deleted " << deleted << " audit entries older than " << retentionDays << " days" << std::endl;
    }

    throttle.Base = std::chrono::milliseconds(delayMs);
    throttle.Max = std::chrono::milliseconds(std::max(delayMs, maxDelayMs));
    SignInGate(throttle);
    TIWAppForm::SetAsMainForm(TLoginForm::StaticClassInfo());
    options.Address = bind;
    options.Port = port;
    TIWServer server(options);
    server.Start();
    std::cout << "Listening on " << (options.TlsCertificateFile.empty() ? "http" : "https") << "://" << bind << ":" << server.Port() << "/" << std::endl;
    WaitForStopSignal();
    server.Stop();
    UnloadUnits(package);
  } catch (const std::exception& e) {
    std::cerr << "kelsec-demo: " << e.what() << std::endl;
    return 1;
  }
  return 0;
}

// kelsec-admin: the operators' command line on a security database (a SQLite file or a
// PostgreSQL connection string): users, groups, memberships, grants and permissions, and the
// whole database exported to and imported from one JSON document.
#include <sodium.h>

#include <CLI/CLI.hpp>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>

#include "admin_commands.h"
#include "admin_database.h"
#include "audit_commands.h"
#include "audit_key.h"
#include "core_interface/password_hash.h"
#include "core_interface/security_manager.h"
#include "core_interface/version.h"
#include "document_import.h"
#include "password_input.h"
#include "rtl/exception.h"
#include "data/pg_table.h"
#include "security_document.h"

namespace {
// The options of every command, filled in by the parser.
struct TOptions {
  std::string Db;
  std::string Name, Other, Permission;
  std::optional<std::string> FullName, NewName, Description, GrantUser, GrantGroup;
  std::string PasswordFile;
  std::string AuditKeyFile;
  std::string File;
  bool Disabled = false, Json = false, WithHashes = false, DryRun = false;
};

// A command's run, given its database.
using TAction = std::function<void(TAdminDatabase&)>;

// A subcommand with a man-page-style help: a one-line summary, and a description with examples
// below the options.
CLI::App* Command(CLI::App& Parent, const std::string& Name, const std::string& Summary, const std::string& Details) {
  CLI::App* app = Parent.add_subcommand(Name, Summary);
  app->footer("\nDESCRIPTION\n" + Details);
  return app;
}

std::string NewPassword(const TOptions& o, const std::string& User) {
  return o.PasswordFile.empty() ? PromptPassword(User) : ReadPasswordFile(o.PasswordFile);
}

void WithPassword(const TOptions& o, const std::string& User, const std::function<void(const std::string&)>& Use) {
  std::string password = NewPassword(o, User);
  const TWipeOnExit wipe(password);
  Use(password);
}

CLI::Option* PasswordFileOption(CLI::App& App, TOptions& o) {
  return App
      .add_option("--password-file", o.PasswordFile,
                  "Read the password from the first line of FILE instead of a prompt (keep the file private)")
      ->check(CLI::ExistingFile)
      ->option_text("FILE");
}

void Define(CLI::App& cli, TOptions& o, TAction& action, bool& creates) {
  auto set = [&](TAction a) { return [&action, a] { action = a; }; };

  CLI::App* user = Command(
      cli, "user", "Users: add, edit, remove, enable, disable, passwd, list",
      "  Manages the users of the security database. Run 'kelsec-admin user COMMAND --help' for one command.\n");
  user->require_subcommand(1);
  CLI::App* add =
      Command(*user, "add", "Add a user with a new password",
              "  Adds the user NAME, enabled unless --disabled is given. The password is asked for twice at a\n"
              "  prompt that does not echo, or read from --password-file; it must meet the password policy.\n"
              "EXAMPLE\n  kelsec-admin --db app.db user add alice --full-name 'Alice Liddell'\n");
  add->add_option("NAME", o.Name, "User name")->required();
  add->add_option("--full-name", o.FullName, "Full name");
  add->add_flag("--disabled", o.Disabled, "Add the user disabled: it cannot sign in until 'user enable'");
  PasswordFileOption(*add, o);
  add->callback(set([&o](TAdminDatabase& db) {
    WithPassword(o, o.Name, [&](const std::string& pw) { AddUser(db, o.Name, o.FullName, !o.Disabled, pw); });
    std::cout << "Added user " << o.Name << '\n';
  }));

  CLI::App* edit =
      Command(*user, "edit", "Change a user's full name or name",
              "  Changes the full name of NAME, or renames it (its memberships and grants follow).\n"
              "EXAMPLE\n  kelsec-admin --db app.db user edit alice --rename alice.l --full-name 'Alice L.'\n");
  edit->add_option("NAME", o.Name, "User name")->required();
  edit->add_option("--full-name", o.FullName, "New full name");
  edit->add_option("--rename", o.NewName, "New user name")->type_name("NEWNAME");
  edit->callback(set([&o](TAdminDatabase& db) {
    if (!o.FullName && !o.NewName) throw Exception("Say what to change: --full-name or --rename.");
    EditUser(db, o.Name, {o.FullName, o.NewName});
    std::cout << "Changed user " << o.NewName.value_or(o.Name) << '\n';
  }));

  CLI::App* remove =
      Command(*user, "remove", "Remove a user", "  Removes the user NAME with its memberships and grants.\n");
  remove->add_option("NAME", o.Name, "User name")->required();
  remove->callback(set([&o](TAdminDatabase& db) {
    RemoveUser(db, o.Name);
    std::cout << "Removed user " << o.Name << '\n';
  }));

  for (bool enable : {true, false}) {
    CLI::App* toggle =
        Command(*user, enable ? "enable" : "disable", enable ? "Let a user sign in" : "Stop a user signing in",
                enable ? "  Enables the user NAME, so it can sign in again.\n"
                       : "  Disables the user NAME: it keeps its password, groups and grants but cannot sign in.\n");
    toggle->add_option("NAME", o.Name, "User name")->required();
    toggle->callback(set([&o, enable](TAdminDatabase& db) {
      SetUserEnabled(db, o.Name, enable);
      std::cout << (enable ? "Enabled user " : "Disabled user ") << o.Name << '\n';
    }));
  }

  CLI::App* passwd =
      Command(*user, "passwd", "Set a user's password",
              "  Sets a new password for NAME, asked for twice at a prompt that does not echo, or read from\n"
              "  --password-file. It must meet the password policy. Only its hash is stored.\n"
              "EXAMPLE\n  kelsec-admin --db app.db user passwd admin\n");
  passwd->add_option("NAME", o.Name, "User name")->required();
  PasswordFileOption(*passwd, o);
  passwd->callback(set([&o](TAdminDatabase& db) {
    WithPassword(o, o.Name, [&](const std::string& pw) { SetUserPassword(db, o.Name, pw); });
    std::cout << "Set the password of user " << o.Name << '\n';
  }));

  auto listCommand = [&](CLI::App& parent, TListKind kind, const char* what) {
    CLI::App* list = Command(parent, "list", std::string("List the ") + what,
                             std::string("  Prints the ") + what +
                                 " in name order as aligned columns, or with --json as a JSON\n"
                                 "  array of the entries that 'export' writes (no password hashes).\n");
    list->add_flag("--json", o.Json, "Print JSON");
    list->callback(
        set([&o, kind](TAdminDatabase& db) { db.RunInSnapshot([&] { List(db, kind, o.Json, std::cout); }); }));
  };
  listCommand(*user, TListKind::Users, "users");

  CLI::App* group = Command(cli, "group", "Groups: add, remove, list",
                            "  Manages the groups. Run 'kelsec-admin group COMMAND --help' for one command.\n");
  group->require_subcommand(1);
  CLI::App* gadd =
      Command(*group, "add", "Add a group",
              "  Adds the group NAME.\nEXAMPLE\n  kelsec-admin --db app.db group add ops --description Operators\n");
  gadd->add_option("NAME", o.Name, "Group name")->required();
  gadd->add_option("--description", o.Description, "Description");
  gadd->callback(set([&o](TAdminDatabase& db) {
    AddGroup(db, o.Name, o.Description);
    std::cout << "Added group " << o.Name << '\n';
  }));
  CLI::App* gremove =
      Command(*group, "remove", "Remove a group", "  Removes the group NAME with its memberships and grants.\n");
  gremove->add_option("NAME", o.Name, "Group name")->required();
  gremove->callback(set([&o](TAdminDatabase& db) {
    RemoveGroup(db, o.Name);
    std::cout << "Removed group " << o.Name << '\n';
  }));
  listCommand(*group, TListKind::Groups, "groups");

  CLI::App* member =
      Command(cli, "member", "Memberships: add, remove", "  Puts users into groups and takes them out.\n");
  member->require_subcommand(1);
  for (bool adding : {true, false}) {
    CLI::App* m =
        Command(*member, adding ? "add" : "remove", adding ? "Put a user into a group" : "Take a user out of a group",
                adding ? "  Makes USER a member of GROUP: it holds the group's permissions.\n"
                         "EXAMPLE\n  kelsec-admin --db app.db member add alice ops\n"
                       : "  Takes USER out of GROUP.\n");
    m->add_option("USER", o.Name, "User name")->required();
    m->add_option("GROUP", o.Other, "Group name")->required();
    m->callback(set([&o, adding](TAdminDatabase& db) {
      adding ? AddMember(db, o.Name, o.Other) : RemoveMember(db, o.Name, o.Other);
      std::cout << (adding ? "Added " : "Removed ") << o.Name << (adding ? " to group " : " from group ") << o.Other
                << '\n';
    }));
  }

  for (bool granting : {true, false}) {
    CLI::App* g =
        Command(cli, granting ? "grant" : "revoke",
                granting ? "Grant a permission to a user or a group" : "Revoke a permission from a user or a group",
                granting ? "  Grants PERMISSION (added with 'permission add') to the user or the group named.\n"
                           "EXAMPLE\n  kelsec-admin --db app.db grant --user admin SecurityAdmin\n"
                         : "  Revokes PERMISSION from the user or the group named.\n"
                           "EXAMPLE\n  kelsec-admin --db app.db revoke --group ops ViewReports\n");
    CLI::Option* u = g->add_option("--user", o.GrantUser, "The user")->type_name("NAME");
    CLI::Option* gr = g->add_option("--group", o.GrantGroup, "The group")->type_name("NAME");
    u->excludes(gr);
    g->add_option("PERMISSION", o.Permission, "Permission name")->required();
    g->callback(set([&o, granting](TAdminDatabase& db) {
      if (!o.GrantUser && !o.GrantGroup) throw Exception("Name the user (--user) or the group (--group).");
      const bool toGroup = o.GrantGroup.has_value();
      const std::string& owner = toGroup ? *o.GrantGroup : *o.GrantUser;
      granting ? Grant(db, toGroup, owner, o.Permission) : Revoke(db, toGroup, owner, o.Permission);
      std::cout << (granting ? "Granted " : "Revoked ") << o.Permission << (granting ? " to " : " from ")
                << (toGroup ? "group " : "user ") << owner << '\n';
    }));
  }

  CLI::App* permission =
      Command(cli, "permission", "Permissions: add, remove, list", "  Manages the permissions that can be granted.\n");
  permission->require_subcommand(1);
  CLI::App* padd =
      Command(*permission, "add", "Add a permission",
              "  Adds the permission NAME.\nEXAMPLE\n  kelsec-admin --db app.db permission add ViewReports\n");
  padd->add_option("NAME", o.Name, "Permission name")->required();
  padd->callback(set([&o](TAdminDatabase& db) {
    AddPermission(db, o.Name);
    std::cout << "Added permission " << o.Name << '\n';
  }));
  CLI::App* premove =
      Command(*permission, "remove", "Remove a permission",
              "  Removes the permission NAME and revokes it from every user and group, in one transaction.\n");
  premove->add_option("NAME", o.Name, "Permission name")->required();
  premove->callback(set([&o](TAdminDatabase& db) {
    RemovePermission(db, o.Name);
    std::cout << "Removed permission " << o.Name << '\n';
  }));
  listCommand(*permission, TListKind::Permissions, "permissions (form policies with their form)");

  CLI::App* exp = Command(cli, "export", "Write the whole security database as JSON",
                          "  Writes users, groups, memberships, grants, permissions and form policies as one JSON\n"
                          "  document with a schema version, to standard output or FILE. Password hashes are left out\n"
                          "  unless --with-password-hashes is given; keep such a file as private as the database.\n"
                          "EXAMPLE\n  kelsec-admin --db app.db export --output security.json\n");
  exp->add_option("--output", o.File, "Write to FILE instead of standard output")->type_name("FILE");
  exp->add_flag("--with-password-hashes", o.WithHashes, "Include the users' password hashes");
  exp->callback(set([&o](TAdminDatabase& db) {
    std::string text;
    db.RunInSnapshot([&] { text = ToJson(ReadDocument(db, o.WithHashes)).dump(2) + "\n"; });
    if (o.File.empty()) {
      std::cout << text;
      return;
    }
    std::ofstream out(o.File, std::ios::binary | std::ios::trunc);
    if (!(out << text) || !out.flush()) throw Exception("Cannot write " + o.File + ".");
  }));

  CLI::App* audit = Command(cli, "audit", "The audit trail: verify, export",
                            "  Reads the audit trail that every change through the security core writes (this program's\n"
                            "  changes name it and the operating-system user who ran it as the actor).\n");
  audit->require_subcommand(1);
  CLI::App* verify = Command(*audit, "verify", "Check the audit trail's hash chain",
                             "  Walks the whole chain with the trail's key (--audit-key-file) and says how many entries\n"
                             "  hold, or the first entry at which it breaks (exit status 1).\n");
  verify->callback(set([](TAdminDatabase& db) {
    if (!VerifyAuditTrail(db, std::cout)) throw Exception("The audit trail does not hold.");
  }));
  CLI::App* auditExport = Command(*audit, "export", "Write the audit trail as JSON Lines",
                                  "  Writes every entry, oldest first, one JSON object a line, to standard output.\n");
  auditExport->callback(set([](TAdminDatabase& db) { db.RunInSnapshot([&] { ExportAuditTrail(db, std::cout); }); }));

  CLI::App* imp =
      Command(cli, "import", "Make the database hold what an exported document holds",
              "  Reads FILE (as 'export' writes it) and adds, changes and removes rows until the database holds\n"
              "  exactly what the document holds, in one transaction; importing it again changes nothing. A\n"
              "  user without a password hash in the document keeps its stored password (a new one has none\n"
              "  until 'user passwd'). A document with an error changes nothing, and the error names its JSON\n"
              "  path. A SQLite file that does not exist is created (not by --dry-run, which prints the changes\n"
              "  only).\n"
              "EXAMPLE\n  kelsec-admin --db app.db import security.json --dry-run\n");
  imp->add_option("FILE", o.File, "The document")->required()->check(CLI::ExistingFile)->option_text("FILE REQUIRED");
  imp->add_flag("--dry-run", o.DryRun, "Print what would be added, changed and removed, and change nothing");
  imp->callback([&o, &action, &creates] {
    creates = !o.DryRun;  // a dry run creates no file either
    action = [&o](TAdminDatabase& db) {
      std::ifstream in(o.File, std::ios::binary);
      nlohmann::json json;
      try {
        json = nlohmann::json::parse(in);
      } catch (const nlohmann::json::parse_error& e) {
        throw Exception(o.File + " is no JSON document: " + e.what());
      }
      const TSecurityDocument doc = FromJson(json);
      const TImportCounts c = ImportDocument(db, doc, o.DryRun, std::cout);
      std::cout << (o.DryRun ? "Would add " : "Added ") << c.Added << ", " << (o.DryRun ? "change " : "changed ")
                << c.Changed << ", " << (o.DryRun ? "remove " : "removed ") << c.Removed << '\n';
    };
  });
}
}  // namespace

int main(int argc, char** argv) {
  CLI::App cli{"kelsec-admin: run a Vexa security database from the shell (users, groups, grants, export and import)",
               "kelsec-admin"};
  cli.footer(
      "\nDESCRIPTION\n"
      "  Every change goes through the security core, so its name rules and password policy apply. Errors\n"
      "  go to standard error with exit status 1, and a command that fails changes nothing.\n"
      "EXAMPLE (an administrator locked out)\n"
      "  kelsec-admin --db app.db user enable admin\n  kelsec-admin --db app.db user passwd admin\n");
  TOptions o;
  TAction action;
  bool creates = false;
  cli.set_version_flag("--version", std::string("kelsec-admin ") + kelSecurityVersion);
  cli.add_option(
         "--db", o.Db,
         "The security database: a SQLite file, or a PostgreSQL connection string (postgresql://user@host/db or "
         "'host=... dbname=...'); $KELSEC_DB when not given")
      ->envname("KELSEC_DB")
      ->required();
  cli.add_option("--audit-key-file", o.AuditKeyFile,
                 "The audit trail's key, as the application's servers use it (made with a new random key when "
                 "missing); default: the database file's name with .audit-key, or kelsec-audit.key in the current "
                 "folder on PostgreSQL")
      ->option_text("FILE");
  cli.require_subcommand(1);
  Define(cli, o, action, creates);
  try {
    cli.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return cli.exit(e);
  } catch (const CLI::CallForAllHelp& e) {
    return cli.exit(e);
  } catch (const CLI::CallForVersion& e) {
    return cli.exit(e);
  } catch (const CLI::ParseError& e) {
    std::cerr << "kelsec-admin: " << e.what() << "\nRun 'kelsec-admin --help' for the commands.\n";
    return 1;
  }
  try {
    if (sodium_init() < 0) throw Exception("The random number source is not available.");
    TAdminDatabase db(o.Db, creates);
    if (o.AuditKeyFile.empty()) o.AuditKeyFile = IsPgConnectionString(o.Db) ? "kelsec-audit.key" : o.Db + ".audit-key";
    db.Manager().AuditTrail()->SetKey(LoadOrCreateAuditKey(o.AuditKeyFile));
    action(db);
  } catch (const std::exception& e) {
    std::cerr << "kelsec-admin: " << e.what() << std::endl;
    return 1;
  }
  return 0;
}

// mac-appserver: the application server of the check-list module.
//   mac-appserver serve [--config FILE] [--listen 127.0.0.1:8211] [--db sqlite:var/app.db] ...
//   mac-appserver init-db [--config FILE] [--db sqlite:var/app.db] [--demo [--replace-data]]
//   mac-appserver backup [--config FILE] [--db ADDRESS] DEST
//   mac-appserver restore [--config FILE] [--db ADDRESS] SOURCE
//   mac-appserver audit [--config FILE] [--db ADDRESS] [--leg ...] [--from DAY] [--to DAY]
//                       [--planner NAME] [--table NAME] [--csv]
//   mac-appserver --version
// Every setting of serve is also a key of the --config file and a MAC_APPSERVER_<KEY>
// variable (ServeConfig.h); --print-config shows them. SIGTERM or SIGINT stops it: no new
// connections, the calls under way get the stop grace to finish, and it exits 0.
#include <CLI/CLI.hpp>

#include <filesystem>
#include <iostream>
#include <optional>
#include <thread>

#include "appserver/AppServer.h"
#include "appserver/AuditReport.h"
#include "appserver/Backup.h"
#include "appserver/Database.h"
#include "appserver/DemoData.h"
#include "appserver/Schema.h"
#include "appserver/ServeConfig.h"
#include "mac/Version.h"
#include "platform/rpc/TokenFile.h"
#include "platform/service/ServiceRun.h"
#include "platform/settings/SettingsFlags.h"
#include "platform/text/Convert.h"

namespace {

using namespace mac::appserver;

void RequireExistingFile(const DatabaseAddress& address) {
  if (address.Kind != Backend::SQLite) return;
  std::error_code error;
  if (!std::filesystem::exists(address.ConnectString, error))
    throw std::runtime_error("no database at " + address.ConnectString +
                             ": create it with mac-appserver init-db --db " + address.Display +
                             ", or give the path of the existing one");
}

int Serve(const ServeConfig& config) {
  const mac::service::LogWriter log(config.LogFormat);
  log.Event("settings", {{"settings", config.InForce.Summary()}});
  ServerOptions options = config.Server;
  std::optional<Database> db;
  std::optional<AppServer> server;
  mac::service::ServiceSteps steps;
  steps.Start = [&] {
    if (!config.TokenFile.empty()) options.Token = mac::ReadTokenFile(config.TokenFile);
    const DatabaseAddress address = ParseDatabaseAddress(config.Db);
    // Opening a missing SQLite file would create an empty one and serve it.
    RequireExistingFile(address);
    // Every worker holds a session; /ready's database check runs on a worker too, the one more is
    // for start-up.
    db.emplace(address, options.Threads + 1, config.Limits);
    RequireCurrentSchema(*db);
    // Served read-only rather than refused: the planners can still read their rules.
    if (db->ReadOnly())
      log.Message(db->Address().Display +
                  " is read-only: reads are served, every save is refused until the file is"
                  " writable again (no restart needed)");
    server.emplace(*db, options);
    const int port = server->Start();
    // Tools that start a server on port 0 learn its port from this line's "on HOST:PORT".
    log.Message(std::string("serving ") + kModuleName + " on " +
                mac::settings::HostPortText({options.Host, port}) + " over " + db->Address().Display);
  };
  // Taken out of a proxy's rotation by /ready before it goes; the drain delay is the time the
  // operator gives the proxy's checks to see it.
  steps.Drain = [&] {
    server->Drain();
    std::this_thread::sleep_for(config.DrainDelay);
  };
  steps.Stop = [&] { server->Stop(config.StopGrace); };
  return mac::service::RunService(log, steps);
}

// What init-db did to the schema, for its report.
std::string UpgradeReport(const SchemaUpgrade& done) {
  const std::string version = "version " + std::to_string(done.To);
  if (done.Steps.empty()) return "schema at " + version + ", nothing to upgrade";
  std::string steps;
  for (const std::string& step : done.Steps) steps += (steps.empty() ? "" : ", ") + step;
  if (done.From == 0) return "schema created at " + version;
  return "schema upgraded from version " + std::to_string(done.From) + " to " +
         std::to_string(done.To) + " (steps " + steps + "), every row kept";
}

int InitDb(const ServeConfig& config, bool demo, bool replaceData) {
  Database db(ParseDatabaseAddress(config.Db), 1);
  const SchemaUpgrade done = CreateSchema(db);
  // A kitchen's rules are never replaced by demo content unless the operator says so.
  if (demo && !replaceData && HoldsCheckListRows(db)) {
    std::cerr << "init-db: " << db.Address().Display
              << " already holds data; the demo data was not loaded, nothing was changed."
                 " To replace everything it holds by the demo data, add --replace-data\n";
    return 1;
  }
  if (demo) LoadDemoData(db, mac::Date());
  std::cerr << "init-db: " << UpgradeReport(done) << (demo ? ", demo data loaded" : "")
            << " in " << db.Address().Display << '\n';
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Application server of the check-list module (Mac03000.rdmManCheckListAb)"};
  app.set_version_flag("--version", mac::VersionLine("mac-appserver"));
  app.require_subcommand(1);

  mac::settings::SettingsFlags serveFlags, initFlags, backupFlags, restoreFlags, auditFlags;
  auto* serve = app.add_subcommand("serve", "Serve the remote data module over HTTP");
  serveFlags.AddTo(*serve, ServeSchema());
  bool demo = false;
  bool replaceData = false;
  auto* init = app.add_subcommand("init-db", "Create the schema (idempotent), in the database of serve's settings");
  initFlags.AddTo(*init, ServeSchema(), {"db"});
  init->add_flag("--demo", demo, "Load the demo data, dated around today, into an empty database");
  init->add_flag("--replace-data", replaceData,
                 "With --demo: delete what the database holds and load the demo data instead");

  std::string backupTo, restoreFrom;
  auto* backup = app.add_subcommand("backup", "Write a consistent copy of the database, servers running");
  backupFlags.AddTo(*backup, ServeSchema(), {"db"});
  backup->add_option("DEST", backupTo, "The new file (SQLite copy, or pg_dump's custom format)")->required();
  auto* restore = app.add_subcommand("restore", "Put a backup back, every server of the database stopped");
  restoreFlags.AddTo(*restore, ServeSchema(), {"db"});
  restore->add_option("SOURCE", restoreFrom, "A file written by backup")->required();
  std::string leg, from, to, planner, table;
  bool csv = false;
  auto* audit = app.add_subcommand("audit", "Print the audit trail: who changed what, and when");
  auditFlags.AddTo(*audit, ServeSchema(), {"db"});
  audit->add_option("--leg", leg, "BRANCH,AIRLINE,FLIGHT,YYYY-MM-DD,LEG (the airline by its code)");
  audit->add_option("--from", from, "First day (UTC), YYYY-MM-DD");
  audit->add_option("--to", to, "Last day (UTC), YYYY-MM-DD");
  audit->add_option("--planner", planner, "The planner's name");
  audit->add_option("--table", table, "SUBGRUPO_SERVICO or PROPVAR_SUBGRUPO");
  audit->add_flag("--csv", csv, "CSV with a header line instead of a table");

  CLI11_PARSE(app, argc, argv);
  try {
    const auto& flags = serve->parsed()    ? serveFlags
                        : init->parsed()   ? initFlags
                        : backup->parsed() ? backupFlags
                        : restore->parsed() ? restoreFlags
                                            : auditFlags;
    const ServeConfig config = ServeConfigFrom(flags.Read());
    if (flags.PrintRequested()) {
      mac::settings::PrintSettings(std::cout, "mac-appserver", config.InForce);
      return 0;
    }
    if (serve->parsed()) return Serve(config);
    if (backup->parsed() || restore->parsed()) {
      const DatabaseAddress address = ParseDatabaseAddress(config.Db);
      std::cerr << (backup->parsed() ? "backup: " + BackupDatabase(address, backupTo)
                                     : "restore: " + RestoreDatabase(address, restoreFrom))
                << '\n';
      return 0;
    }
    if (audit->parsed()) {
      const AuditFilter filter = ParseAuditFilter(leg, from, to, planner, table);
      const DatabaseAddress address = ParseDatabaseAddress(config.Db);
      RequireExistingFile(address);
      Database db(address, 1);
      RequireCurrentSchema(db);
      std::cout << AuditReport(db, filter, csv);
      return 0;
    }
    return InitDb(config, demo, replaceData);
  } catch (const std::exception& e) {
    std::cerr << "mac-appserver: " << e.what() << '\n';
    return 1;
  }
}

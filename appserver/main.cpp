// mac-appserver: the application server of the check-list module.
//   mac-appserver serve [--config FILE] [--listen 127.0.0.1:8211] [--db sqlite:var/app.db] ...
//   mac-appserver init-db --db sqlite:var/app.db [--demo]
//   mac-appserver --version
// Every setting of serve is also a key of the --config file and a MAC_APPSERVER_<KEY>
// variable (ServeConfig.h). SIGTERM or SIGINT stops it: no new connections, the calls under
// way get the stop grace to finish, and it exits 0.
#include <CLI/CLI.hpp>

#include <pthread.h>

#include <csignal>
#include <iostream>
#include <thread>

#include "appserver/AppServer.h"
#include "appserver/Database.h"
#include "appserver/DemoData.h"
#include "appserver/Schema.h"
#include "appserver/ServeConfig.h"
#include "mac/Version.h"
#include "platform/service/ServiceNotify.h"
#include "platform/rpc/TokenFile.h"
#include "platform/text/Convert.h"

namespace {

using namespace mac::appserver;

int Serve(const ServeConfig& config) {
  ServerOptions options = config.Server;
  if (!config.TokenFile.empty()) options.Token = mac::ReadTokenFile(config.TokenFile);
  // Every worker holds a session; /health runs on a worker too, the one more is for start-up.
  Database db(ParseDatabaseAddress(config.Db), options.Threads + 1, config.Limits);

  // SIGINT and SIGTERM end the server from a thread of its own, not inside a signal handler.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);

  // Under systemd (Type=notify) the service counts as started once the port is bound.
  options.OnListening = [](int) { mac::service::NotifyServiceManager("READY=1"); };
  AppServer server(db, std::move(options));
  std::thread stopper([&] {
    int received = 0;
    sigwait(&signals, &received);
    mac::service::NotifyServiceManager("STOPPING=1");
    server.Stop(config.StopGrace);
  });
  try {
    server.Run();
  } catch (...) {
    // The server never ran: wake the stopper so that it ends.
    pthread_kill(stopper.native_handle(), SIGTERM);
    stopper.join();
    throw;
  }
  stopper.join();
  return 0;
}

int InitDb(const std::string& dbText, bool demo) {
  Database db(ParseDatabaseAddress(dbText), 1);
  CreateSchema(db);
  if (demo) LoadDemoData(db, mac::Date());
  std::cerr << "init-db: schema ready" << (demo ? ", demo data loaded" : "") << " in "
            << db.Address().Display << '\n';
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Application server of the check-list module (Mac03000.rdmManCheckListAb)"};
  app.set_version_flag("--version", std::string("mac-appserver ") + mac::kVersion);
  app.require_subcommand(1);

  ServeFlags flags;
  auto* serve = app.add_subcommand("serve", "Serve the remote data module over HTTP");
  flags.AddTo(*serve);
  std::string db = "sqlite:var/app.db";
  bool demo = false;
  auto* init = app.add_subcommand("init-db", "Create the schema (idempotent)");
  init->add_option("--db", db, "sqlite:PATH or postgresql://...")->capture_default_str();
  init->add_flag("--demo", demo, "Replace the content by the demo data, dated around today");

  CLI11_PARSE(app, argc, argv);
  try {
    if (serve->parsed()) return Serve(ResolveServeConfig(flags));
    return InitDb(db, demo);
  } catch (const std::exception& e) {
    std::cerr << "mac-appserver: " << e.what() << '\n';
    return 1;
  }
}

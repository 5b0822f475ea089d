// mac-appserver: the application server of the check-list module.
//   mac-appserver serve --listen 127.0.0.1:8211 --db sqlite:var/app.db [--token-file F] [--threads N]
//   mac-appserver init-db --db sqlite:var/app.db [--demo]
#include <CLI/CLI.hpp>

#include <csignal>
#include <iostream>
#include <pthread.h>
#include <thread>

#include "appserver/AppServer.h"
#include "appserver/Database.h"
#include "appserver/DemoData.h"
#include "appserver/Schema.h"
#include "platform/service/ServiceNotify.h"
#include "platform/rpc/TokenFile.h"
#include "platform/text/Convert.h"

namespace {

using namespace mac::appserver;

// "HOST:PORT", the host possibly in brackets for IPv6.
void SplitListen(const std::string& listen, std::string& host, int& port) {
  const auto colon = listen.rfind(':');
  if (colon == std::string::npos) throw std::invalid_argument("--listen takes HOST:PORT");
  host = listen.substr(0, colon);
  if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  port = std::stoi(listen.substr(colon + 1));
  if (port < 0 || port > 65535) throw std::invalid_argument("--listen: bad port");
}

int Serve(const std::string& listen, const std::string& dbText, const std::string& tokenFile,
          std::size_t threads) {
  ServerOptions options;
  SplitListen(listen, options.Host, options.Port);
  if (!tokenFile.empty()) options.Token = mac::ReadTokenFile(tokenFile);
  options.Threads = threads;
  // Every call may hold a session; /health takes one more.
  Database db(ParseDatabaseAddress(dbText), threads + 1);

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
    server.Stop();
  });
  server.Run();
  if (stopper.joinable()) {
    pthread_kill(stopper.native_handle(), SIGTERM);
    stopper.join();
  }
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
  app.require_subcommand(1);

  std::string listen = "127.0.0.1:8211", db = "sqlite:var/app.db", tokenFile;
  std::size_t threads = 8;
  bool demo = false;
  auto* serve = app.add_subcommand("serve", "Serve the remote data module over HTTP");
  serve->add_option("--listen", listen, "HOST:PORT to listen on")->capture_default_str();
  serve->add_option("--db", db, "sqlite:PATH or postgresql://...")->capture_default_str();
  serve->add_option("--token-file", tokenFile, "File whose first line is the bearer token");
  serve->add_option("--threads", threads, "Calls served at once")
      ->check(CLI::Range(1, 1024))
      ->capture_default_str();
  auto* init = app.add_subcommand("init-db", "Create the schema (idempotent)");
  init->add_option("--db", db, "sqlite:PATH or postgresql://...")->capture_default_str();
  init->add_flag("--demo", demo, "Replace the content by the demo data, dated around today");

  CLI11_PARSE(app, argc, argv);
  try {
    if (serve->parsed()) return Serve(listen, db, tokenFile, threads);
    return InitDb(db, demo);
  } catch (const std::exception& e) {
    std::cerr << "mac-appserver: " << e.what() << '\n';
    return 1;
  }
}

#pragma once
// The arrangement for many planners, stood up on loopback by a test: a PostgreSQL cluster of
// its own (tests/appserver/postgres-cluster.sh) with the schema and the demo data, N
// mac-appserver instances on free ports over that one database, and nginx in front with the
// project's site (deploy/nginx) over TLS, its certificates made by the project's script.
// Everything lives in one temporary directory and is stopped, by pid, when the object goes.
#include <memory>
#include <string>
#include <vector>

#include "tests/support/ChildProcess.h"

namespace mac::testing {

struct ClusterPrograms {
  std::string AppServer;  // mac-appserver
  std::string Host;       // mac-host
  std::string Module;     // PKG_MAC03000.so
  std::string SourceDir;  // the project's sources: deploy/, tests/
};
// The programs of the build the test belongs to.
ClusterPrograms ProgramsOfThisBuild();
// A loopback port free at the moment of asking, for a server the test starts.
int FreeLoopbackPort();

class LocalCluster {
public:
  LocalCluster(const ClusterPrograms& programs, int instances);
  ~LocalCluster();
  LocalCluster(const LocalCluster&) = delete;
  LocalCluster& operator=(const LocalCluster&) = delete;

  // Empty when the cluster runs; otherwise why it could not (no nginx or PostgreSQL here).
  const std::string& Unavailable() const { return unavailable_; }

  int NginxPort() const { return nginxPort_; }
  std::string CaFile() const { return dir_ + "/nginx/ca.crt"; }
  const std::string& DatabaseUrl() const { return databaseUrl_; }
  int Instances() const { return static_cast<int>(instances_.size()); }
  int InstancePort(int i) const { return instances_[i].Port; }
  pid_t InstancePid(int i) const { return instances_[i].Process->Pid(); }
  pid_t NginxPid() const { return nginx_ ? nginx_->Pid() : 0; }
  // The PostgreSQL server's main process.
  pid_t PostgresPid() const;

  // SIGKILL, as a crash would: returns once the process is gone.
  void KillInstance(int i);
  // SIGTERM, as systemd stops a service: the exit status, or -1 when it did not end in time.
  int StopInstance(int i);
  // Starts instance i again on its port; returns once it answers /ready.
  void StartInstance(int i);
  // PostgreSQL stopped (every session closed) and started again; returns once it accepts.
  void RestartPostgres();
  // The calls instance i logged so far (one log line per call).
  std::size_t CallsLogged(int i, const std::string& method) const;
  // What instance i wrote to its log so far.
  std::string InstanceLog(int i) const;
  // Whether nginx answers /ready over TLS (an instance behind it takes calls).
  bool NginxReady() const;

private:
  struct Instance {
    int Port = 0;
    std::unique_ptr<ChildProcess> Process;
  };
  bool Run(const std::string& command, const std::string& what);
  bool StartPostgres();
  bool InstanceReady(int port) const;
  void StartNginx();
  std::string LogOf(int i) const { return dir_ + "/appserver-" + std::to_string(i) + ".log"; }

  ClusterPrograms programs_;
  std::string dir_;
  std::string postgresDir_;
  std::string databaseUrl_;
  std::vector<Instance> instances_;
  std::unique_ptr<ChildProcess> nginx_;
  int nginxPort_ = 0;
  bool postgresStarted_ = false;
  std::string unavailable_;
};

}  // namespace mac::testing

#include "appserver/AppServer.h"

#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <optional>
#include <stdexcept>

#include "appserver/BatchedLineWriter.h"
#include "appserver/CallLogLine.h"
#include "appserver/CallMetrics.h"
#include "appserver/JsonRpc.h"
#include "appserver/RemoteDataModule.h"
#include "appserver/Schema.h"
#include "appserver/WorkerPool.h"
#include "platform/data/JsonWriter.h"
#include "platform/http/BearerToken.h"
#include "platform/http/HttpServer.h"
#include "platform/http/Loopback.h"
#include "platform/metrics/MetricsAccess.h"
#include "platform/metrics/MetricsText.h"
#include "platform/rpc/CallerHeaders.h"

namespace mac::appserver {

namespace {

constexpr const char* kJson = "application/json";
// The id nginx gives each request ($request_id), for the log lines.
constexpr const char* kRequestIdHeader = "X-Request-ID";
constexpr std::string_view kRpcPrefix = "/rpc/";
// Time for a call that reached its deadline to be rolled back and its error written.
constexpr std::chrono::milliseconds kAnswerMargin{1000};
// The largest request body read on an event loop: a read's arguments are a few hundred bytes,
// and a larger body (a save's delta) is parsed by the worker that runs it.
constexpr std::size_t kLoopBodyLimit = 4096;

std::string ModuleDescription() {
  JsonWriter w;
  w.BeginObject().Key("module").String(kModuleName).Key("methods").BeginArray();
  for (const std::string& m : RemoteDataModule::MethodNames()) w.String(m);
  w.EndArray().EndObject();
  return w.Take();
}

http::Response JsonResponse(http::Status status, std::string body) {
  return http::MakeResponse(status, kJson, std::move(body));
}

std::string_view PathOf(std::string_view target) {
  const auto query = target.find('?');
  return query == std::string_view::npos ? target : target.substr(0, query);
}

std::string_view ViewOf(boost::beast::string_view v) { return {v.data(), v.size()}; }

}  // namespace

std::size_t AvailableCores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) != 0) return 1;
  return static_cast<std::size_t>(std::max(1, CPU_COUNT(&set)));
}

struct AppServer::Impl {
  Impl(Database& d, ServerOptions o)
      : db(d), options(std::move(o)),
        errorLog(options.Log ? nullptr : std::make_unique<BatchedLineWriter>(STDERR_FILENO)),
        log(options.LogFormat, options.Log ? options.Log
                                           : service::LogSink([this](std::string_view line) { errorLog->Write(line); })),
        dispatch(d, options.Interceptor, [this](const std::string& detail) { log.Message(detail); }) {}

  http::ServerSettings HttpSettings() {
    http::ServerSettings s;
    s.Host = options.Host;
    s.Port = options.Port;
    // A loop per core: a call's work is on its loop or a worker, and more loops than cores
    // only take turns.
    s.IoThreads = options.IoThreads ? options.IoThreads : AvailableCores();
    s.MaxConnections = options.MaxConnections;
    s.Limits.BodyLimit = options.BodyLimit;
    s.HeadTimeout = options.HeadTimeout;
    s.BodyTimeout = options.BodyTimeout;
    s.IdleTimeout = options.IdleTimeout;
    s.WriteTimeout = options.WriteTimeout;
    s.MaxRequestsPerConnection = options.KeepAliveMaxRequests;
    s.Log = [this](std::string_view line) { log.Message(line); };
    return s;
  }

  bool Authorized(const http::Request& req) const {
    return options.Token.empty() || http::CarriesBearerToken(req, options.Token);
  }

  // On an event loop thread: answers what needs no database at once, hands the rest to a worker.
  void Handle(std::shared_ptr<http::Exchange> exchange) {
    const http::Request& req = exchange->Received();
    const std::string_view path = PathOf(ViewOf(req.target()));
    if (!Authorized(req)) {
      http::Response refused = JsonResponse(http::Status::unauthorized, "{\"error\":\"unauthorized\"}");
      refused.set(http::Field::www_authenticate, "Bearer");
      refused.keep_alive(false);
      metrics.Unauthorized();
      const std::string_view verb = ViewOf(req.method_string());
      log.Described(std::string(verb) + " " + std::string(path) + " refused: 401 unauthorized", "refused",
                    {{"http_method", verb},
                     {"path", path},
                     {"status", "401", true},
                     {"request_id", ViewOf(req[kRequestIdHeader])}});
      exchange->Reply(std::move(refused));
      return;
    }
    if (path == "/metrics" && req.method() == http::Verb::get) {
      if (!mac::metrics::MayReadMetrics(options.MetricsAccess, exchange->From().Address, req, options.Token)) {
        exchange->Reply(JsonResponse(http::Status::forbidden, "{\"error\":\"metrics are for loopback peers\"}"));
        return;
      }
      exchange->Reply(http::MakeResponse(
          http::Status::ok, mac::metrics::kContentType,
          metrics.Text({http->OpenConnections(), http->ConnectionCap(), db.WritersWaiting()})));
      return;
    }
    if (path == "/ready" && req.method() == http::Verb::get) return Ready(std::move(exchange));
    // Liveness: a supervisor restarts a process that stops answering this; whether it should
    // take calls is /ready's to say.
    if (path == "/health" && req.method() == http::Verb::get) {
      exchange->Reply(JsonResponse(http::Status::ok, "{\"status\":\"ok\"}"));
      return;
    }
    const std::string_view module =
        path.substr(0, kRpcPrefix.size()) == kRpcPrefix ? path.substr(kRpcPrefix.size()) : "";
    if (module.empty() || module.find('/') != std::string_view::npos ||
        (req.method() != http::Verb::get && req.method() != http::Verb::post)) {
      exchange->Reply(JsonResponse(http::Status::not_found, "{\"error\":\"not found\"}"));
      return;
    }
    if (req.method() == http::Verb::get) {
      exchange->Reply(module == kModuleName
                          ? JsonResponse(http::Status::ok, description)
                          : JsonResponse(http::Status::not_found, "{\"error\":\"unknown module\"}"));
      return;
    }
    const auto received = std::chrono::steady_clock::now();
    if (module != kModuleName) {
      Answer(*exchange, http::Status::not_found,
             RpcFailureAnswer(Variant(), rpc_code::kMethodNotFound,
                              "Unknown module " + std::string(module)),
             received);
      return;
    }
    // A short read on SQLite is answered on this loop when a pooled session is free: the
    // statement takes microseconds, less than handing it to a worker and its answer back. Any
    // other call, and a read that finds every session taken, goes to a worker.
    const std::string& body = exchange->Received().body();
    if (db.Kind() == Backend::SQLite && body.size() <= kLoopBodyLimit) {
      auto call = std::make_shared<ReadCall>(CallDispatch::Read(body));
      if (call->Method && !stopping) {
        if (std::optional<CallAnswer> answer =
                dispatch.TryRun(*call, PeerOf(*exchange), received + options.CallTimeout)) {
          Answer(*exchange, http::Status::ok, std::move(*answer), received);
          return;
        }
      }
      workers->Post([this, exchange, received, call] {
        Work(*exchange, received, [&](const CallPeer& peer, Deadline deadline) {
          return dispatch.Run(*call, peer, deadline);
        });
      });
      return;
    }
    workers->Post([this, exchange, received] {
      Work(*exchange, received, [&](const CallPeer& peer, Deadline deadline) {
        return dispatch.Dispatch(exchange->Received().body(), peer, deadline);
      });
    });
  }

  // Whether this instance should take calls, with every check that fails.
  void Ready(std::shared_ptr<http::Exchange> exchange) {
    std::vector<std::string> failed;
    if (draining) failed.push_back("draining");
    // Every database worker holds a save that waits for its turn or stores: a call handed to
    // them waits behind the saves, and so would the database's check, so it is left out.
    if (db.QueuedWriters() >= options.Threads) {
      failed.push_back("writer queue full");
      return exchange->Reply(ReadyAnswer(failed));
    }
    workers->Post([this, exchange, failed]() mutable {
      // The database's own checks: reachable, and of the schema version this program has.
      if (std::string problem = HealthProblem(db); !problem.empty()) failed.push_back(std::move(problem));
      exchange->Reply(ReadyAnswer(failed));
    });
  }

  static http::Response ReadyAnswer(const std::vector<std::string>& failed) {
    JsonWriter w;
    w.BeginObject().Key("status").String(failed.empty() ? "ready" : "not ready").Key("failed").BeginArray();
    for (const std::string& f : failed) w.String(f);
    w.EndArray().EndObject();
    return JsonResponse(failed.empty() ? http::Status::ok : http::Status::service_unavailable, w.Take());
  }

  // The caller's names are believed as the host process sent them: with a token, only a
  // request that carries it gets this far; without one the server listens on loopback only,
  // where every caller is a process of this machine, and a page in a browser cannot add these
  // headers to a request of another origin (its preflight is never answered).
  static CallPeer PeerOf(http::Exchange& exchange) {
    const http::Peer& peer = exchange.From();
    const http::Request& request = exchange.Received();
    return CallPeer{peer.Address, peer.Port, peer.LocalPort, ViewOf(request[kPlannerHeader]),
                    ViewOf(request[kHostHeader])};
  }

  // On a worker: the call, under the deadline of its time and of a stop.
  template <typename Call>
  void Work(http::Exchange& exchange, std::chrono::steady_clock::time_point received, Call call) {
    // A stopping server still serves what its clients sent until the grace passes (a proxy
    // may have sent a call just as the stop began); a call still queued after that never
    // runs: its client sees the connection close, and nothing was stored.
    if (stopping && std::chrono::steady_clock::now() >= stopBy) return;
    // One begun while stopping must be over by the end of the grace, stored or rolled back.
    auto deadline = received + options.CallTimeout;
    if (stopping) deadline = std::min(deadline, stopBy);
    CallAnswer answer = call(PeerOf(exchange), deadline);
    Answer(exchange, http::Status::ok, std::move(answer), received);
  }

  void Answer(http::Exchange& exchange, http::Status status, CallAnswer answer,
              std::chrono::steady_clock::time_point received) {
    const double ms = std::chrono::duration<double, std::milli>(
                          std::chrono::steady_clock::now() - received)
                          .count();
    metrics.Call(answer.Method, OutcomeOf(answer.Outcome), answer.Trouble, ms / 1000);
    // Logged before the client has its answer, so that the lines of one client's calls come
    // in the order it made them.
    const http::Request& request = exchange.Received();
    LogCall(log, {answer, ms, ViewOf(request[kPlannerHeader]), ViewOf(request[kRequestIdHeader])});
    if (answer.Dropped) {
      exchange.Drop();
    } else {
      exchange.Reply(JsonResponse(status, std::move(answer.Body)));
    }
  }

  Database& db;
  ServerOptions options;
  // Lines of concurrent calls never interleave; on standard error they go out in batches, off
  // the calls' threads, and all of them before a clean stop returns.
  std::unique_ptr<BatchedLineWriter> errorLog;  // outlives everything that logs
  service::LogWriter log;
  CallDispatch dispatch;
  const std::string description = ModuleDescription();
  CallMetrics metrics{RemoteDataModule::MethodNames()};
  std::atomic<bool> draining{false};
  std::atomic<bool> stopping{false};
  std::chrono::steady_clock::time_point stopBy;  // written before stopping is set
  // The loops go after the workers: a worker may still hold a request of theirs.
  std::unique_ptr<http::Server> http;
  std::unique_ptr<WorkerPool> workers;
};

AppServer::AppServer(Database& db, ServerOptions options) {
  if (options.Token.empty() && !http::IsLoopbackHost(options.Host))
    throw std::invalid_argument("Refusing to listen on " + options.Host +
                                " without a token: give --token-file, or listen on 127.0.0.1");
  impl_ = std::make_unique<Impl>(db, std::move(options));
  impl_->workers = std::make_unique<WorkerPool>(impl_->options.Threads);
  impl_->http = std::make_unique<http::Server>(
      impl_->HttpSettings(),
      [impl = impl_.get()](std::shared_ptr<http::Exchange> exchange) { impl->Handle(std::move(exchange)); });
}

AppServer::~AppServer() { Stop(); }

int AppServer::Start() {
  port_ = impl_->http->Start();
  return port_;
}

void AppServer::Drain() { impl_->draining = true; }

void AppServer::Stop(std::chrono::milliseconds grace) {
  {
    std::lock_guard lock(stopMutex_);
    if (!impl_->workers) return;
  }
  impl_->stopBy = std::chrono::steady_clock::now() + grace;
  impl_->stopping = true;
  // A call begun before the stop is never cut off from its client: it ends by its own deadline,
  // stored and answered, or rolled back and answered with the error; only then does its
  // connection go. An error a user sees must mean that nothing was stored.
  const auto answered = grace > std::chrono::milliseconds(0)
                            ? std::max(grace, impl_->options.CallTimeout + kAnswerMargin)
                            : grace;
  impl_->http->Stop(answered);
  // Calls still running end before the connections they answer to go.
  impl_->workers.reset();
  if (impl_->errorLog) impl_->errorLog->Flush();
}

}  // namespace mac::appserver

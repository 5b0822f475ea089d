#include "gateway/Gateway.h"

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <future>
#include <map>
#include <set>
#include <thread>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/posix/stream_descriptor.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/beast/http/field.hpp>
#include <boost/beast/http/status.hpp>

#include "gateway/ClientAddress.h"
#include "gateway/FormFields.h"
#include "gateway/GatewayMetrics.h"
#include "gateway/LoginThrottle.h"
#include "gateway/Pages.h"
#include "gateway/PasswordHash.h"
#include "gateway/PlannersFile.h"
#include "gateway/SessionCookie.h"
#include "gateway/SessionProcess.h"
#include "gateway/SessionTable.h"
#include "platform/http/CookieHeader.h"
#include "platform/http/UnixRelay.h"
#include "platform/rpc/TokenFile.h"
#include "platform/service/LogLine.h"
#include "platform/text/LogText.h"

namespace mac::gateway {

namespace asio = boost::asio;
namespace bhttp = boost::beast::http;
using Status = bhttp::status;
using Field = bhttp::field;
using http::CloseNotice;
using namespace http::close_notice;

namespace {

constexpr auto kReadyPoll = std::chrono::milliseconds(20);
constexpr auto kTerminateGrace = std::chrono::seconds(5);
// How long a request its process did not answer waits for that process's end.
constexpr auto kDyingProcessWait = std::chrono::seconds(2);
// How often the planners file and the sessions' processes and threads are looked at.
constexpr auto kHousekeeping = std::chrono::seconds(2);
constexpr std::size_t kLoginBodyLimit = 4096;
// The page asks the gateway who is logged in here; a plain mac-host --web answers it 404.
constexpr std::string_view kSessionInfoPath = "/gateway/session";
// The purpose of the token of the page's own Sair (the logout form's is "logout").
constexpr std::string_view kLeaveForm = "leave";
// The protocol's own normal close, for a page that went away.
constexpr CloseNotice kNormalClose{1000, ""};
constexpr std::string_view kLoginForm = "login";
// Ctrl+Q as the page sends it: the host's own way out.
const std::string kLeaveKeyMessage = "{\"t\":\"key\",\"key\":81,\"shift\":4}";

// The view points into the request, so it must not be used once the request is moved or destroyed.
// An absent field and an empty one look the same.
std::string_view FieldText(const Request& request, Field field) {
  const auto it = request.find(field);
  if (it == request.end()) return {};
  return {it->value().data(), it->value().size()};
}

// A field of a posted form; a body past the forms' bound is read as having none.
std::optional<std::string> PostedField(const Request& request, std::string_view name) {
  if (request.body().size() > kLoginBodyLimit) return std::nullopt;
  return FormField(request.body(), name);
}

// The id nginx gave the request ($request_id), for the log lines; empty without nginx.
std::string_view RequestIdOf(const Request& request) {
  const auto it = request.find("X-Request-ID");
  if (it == request.end()) return {};
  return {it->value().data(), it->value().size()};
}

// The text form of a line about a request ends with its id, as the app server's does.
std::string WithRequestId(std::string words, std::string_view requestId) {
  if (!requestId.empty()) {
    words += " request_id=";
    words += requestId;
  }
  return words;
}

// How a session ended, as its log line names it.
std::string_view CauseName(EndReason reason) {
  switch (reason) {
    case EndReason::Expired: return "expired";
    case EndReason::Idle: return "idle";
    case EndReason::LoggedOut: return "logged_out";
    case EndReason::Left: return "left";
    case EndReason::Removed: break;
  }
  return "removed";
}

// Cuts the query off: "/ws?x=1" gives "/ws". Like FieldText, it returns a view into the request.
std::string_view PathOf(const Request& request) {
  const std::string_view target(request.target().data(), request.target().size());
  return target.substr(0, target.find('?'));
}

Response Html(Status status, const Request& request, std::string body) {
  Response r{status, request.version()};
  r.set(Field::content_type, "text/html; charset=utf-8");
  // The same path "/" shows the login page or the session's page depending on the cookie, so a
  // stored copy could be the wrong one.
  r.set(Field::cache_control, "no-store");
  r.set("X-Content-Type-Options", "nosniff");
  r.set("Content-Security-Policy", "default-src 'none'; style-src 'unsafe-inline'; form-action 'self'; frame-ancestors 'none'");
  r.keep_alive(request.keep_alive());
  r.body() = request.method() == bhttp::verb::head ? std::string() : std::move(body);
  r.prepare_payload();
  return r;
}

// 303 makes the browser follow with a GET, so a login's POST is not repeated at the new location.
Response Redirect(const Request& request, std::string_view location) {
  Response r = Html(Status::see_other, request, {});
  r.set(Field::location, std::string(location));
  return r;
}

std::string Milliseconds(Duration d) {
  return std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(d).count()) + " ms";
}

// Looks beside the running executable, whatever the working directory; the bare name is used only
// when the link cannot be read.
std::filesystem::path DefaultHostProgram() {
  std::error_code ec;
  const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path("mac-host") : self.parent_path() / "mac-host";
}

// A file that cannot be read gives the smallest time, so its disappearance and its return both
// count as a change in RefreshPlanners.
std::filesystem::file_time_type ModifiedAt(const std::filesystem::path& file) {
  std::error_code ec;
  const auto t = std::filesystem::last_write_time(file, ec);
  return ec ? std::filesystem::file_time_type::min() : t;
}

}  // namespace

struct Gateway::State {
  struct Browser {
    BrowserLink Link;
    std::shared_ptr<http::UnixWebSocket> Backend;
    std::vector<std::string> Early;  // sent by the page before its process was ready
  };
  // A running process and what waits on it.
  struct Process {
    std::unique_ptr<SessionProcess> Handle;
    std::shared_ptr<asio::posix::stream_descriptor> ExitWatch;
    std::uint64_t Serial = 0;
    std::optional<ProcessEnd> EndedBy;  // set when the gateway ends it
  };
  struct Live {
    std::optional<Process> Running;
    bool Ready = false;
    TimePoint StartedAt;
    std::shared_ptr<asio::steady_timer> ReadyTimer;
    std::vector<std::function<void(bool ready)>> Waiting;
    std::vector<std::function<void()>> OnProcessEnd;  // requests the running process failed
    std::map<std::uint64_t, Browser> Browsers;
  };

  State(GatewayConfig c, service::LogWriter l)
      : config(std::move(c)), log(std::move(l)), work(asio::make_work_guard(io)), table(config.Limits),
        throttle(config.FailedLogins),
        metrics(config.MetricsAccess, config.MetricsTokenFile.empty() ? "" : ReadTokenFile(config.MetricsTokenFile)),
        dueTimer(io),
        housekeeping(io) {}

  GatewayConfig config;
  service::LogWriter log;
  asio::io_context io;
  asio::executor_work_guard<asio::io_context::executor_type> work;
  // Checks from addresses without failures run apart, so that guesses never queue before them.
  asio::thread_pool hashing{2};
  asio::thread_pool cleanHashing{2};
  std::thread thread;
  CookieSigner signer;
  // The login form's own key, so that a login cookie is never taken for a session's.
  CookieSigner loginSigner;
  SessionTable table;
  LoginThrottle throttle;
  GatewayMetrics metrics;
  Planners planners;
  std::set<std::string, std::less<>> disabledPlanners;
  std::filesystem::file_time_type plannersModified = std::filesystem::file_time_type::min();
  std::string dummyHash;
  std::filesystem::path runtimeDir;
  bool ownRuntimeDir = false;
  bool closing = false;  // Shutdown began: no new session, no new browser
  std::map<std::uint64_t, Live> live;
  std::map<std::uint64_t, Process> stopping;  // by serial: told to end, not yet reaped
  // Also names the process directories, so each started process gets its own.
  std::uint64_t lastSerial = 0;
  // Atomic because AttachBrowser counts it up on the caller's thread, before anything is posted to
  // io.
  std::atomic<std::uint64_t> lastBrowser{0};
  asio::steady_timer dueTimer;
  asio::steady_timer housekeeping;

  void Log(const std::string& line) const { log.Message(line); }

  // A login accepted or refused: in the text form the words, in JSON the event "login".
  void LogLogin(const std::string& words, std::string_view outcome, std::string_view planner, std::string_view peer,
                std::string_view reason, const Request& request) const {
    const std::string_view id = RequestIdOf(request);
    log.Described(WithRequestId(words, id), "login",
                  {{"outcome", outcome}, {"planner", planner}, {"client", peer}, {"reason", reason}, {"request_id", id}});
  }
  void LogLoginRefused(const std::string& name, std::string_view peer, std::string_view reason,
                       const Request& request) const {
    LogLogin("login of " + name + " from " + std::string(peer) + " refused: " + std::string(reason), "refused", name,
             peer, reason, request);
  }

  static std::string Who(const Session& s) { return "session #" + std::to_string(s.Number) + " of " + s.Planner; }

  // --- planners -------------------------------------------------------------------------

  // Reads the file again when it changed; sessions of planners no longer in it, or disabled,
  // end. A disabled planner is kept out of `planners`: for logins and sessions they are gone.
  void RefreshPlanners() {
    const auto modified = ModifiedAt(config.PlannersFile);
    if (modified == plannersModified) return;
    try {
      TakePlanners(LoadPlanners(config.PlannersFile));
      plannersModified = modified;
    } catch (const PlannersFileError& e) {
      Log(std::string(e.what()) + "; the planners read before stay");
      plannersModified = modified;
      return;
    }
    for (const auto number : table.Matching([&](const Session& s) { return !planners.contains(s.Planner); })) {
      const bool disabled = disabledPlanners.contains(table.FindNumber(number)->Planner);
      EndSession(number, kSessionClosed, EndReason::Removed,
                 disabled ? "the planner was disabled" : "the planner was removed");
    }
  }

  void TakePlanners(Planners loaded) {
    planners = std::move(loaded);
    disabledPlanners.clear();
    std::erase_if(planners, [&](const auto& entry) {
      if (entry.second.Disabled) disabledPlanners.insert(entry.first);
      return entry.second.Disabled;
    });
  }

  // The planner's last login, for `planner list`; a file that cannot be written costs the
  // record, never the login.
  void RecordLogin(const std::string& name) {
    try {
      LastLogins logins = LoadLastLogins(config.PlannersFile);
      logins[name] = std::string(service::UtcTimeStamp());
      SaveLastLogins(config.PlannersFile, logins);
    } catch (const PlannersFileError& e) {
      Log(std::string("the last login of ") + name + " was not recorded: " + e.what());
    }
  }

  // A session whose processes and threads pass the bound loses its process, as if it had
  // crashed; the planner is told and may reload. The unit's TasksMax bounds all of them
  // together in the meantime.
  void BoundTasks() {
    for (auto& [number, l] : live) {
      if (!l.Running) continue;
      const std::size_t tasks = l.Running->Handle->TasksInGroup();
      if (tasks <= config.SessionTasks) continue;
      Log(Who(*table.FindNumber(number)) + ": " + std::to_string(tasks) + " processes and threads, more than the " +
          std::to_string(config.SessionTasks) + " allowed: its process is ended");
      for (auto& [id, b] : l.Browsers) b.Link.Close(kTooManyTasks.Code, kTooManyTasks.Reason);
      l.Running->EndedBy = ProcessEnd::TooManyTasks;
      l.Running->Handle->Kill();
    }
  }

  // One round arms the next after its work is done, so rounds never overlap. EndAll cancels the
  // wait, and the error then breaks the chain.
  void Housekeeping() {
    housekeeping.expires_after(kHousekeeping);
    housekeeping.async_wait([this](boost::system::error_code ec) {
      if (ec) return;
      RefreshPlanners();
      BoundTasks();
      Housekeeping();
    });
  }

  // --- sessions' time -------------------------------------------------------------------

  void ArmDueTimer() {
    const auto next = table.NextDue();
    dueTimer.cancel();
    if (!next) return;
    dueTimer.expires_at(*next);
    dueTimer.async_wait([this](boost::system::error_code ec) {
      if (ec) return;
      const TimePoint now = Clock::now();
      for (const auto number : table.Due(now)) {
        const bool lifetime = now >= table.FindNumber(number)->Created + table.Limits().Lifetime;
        EndSession(number, kSessionExpired, EndReason::Expired,
                   lifetime ? "its lifetime has passed" : "no browser for the grace period");
      }
      for (const auto number : table.Idle(now)) {
        Log(Who(*table.FindNumber(number)) + ": nothing from the page for " +
            std::to_string(std::chrono::duration_cast<std::chrono::seconds>(table.Limits().Idle).count()) +
            " s: its host is asked to leave");
        AskToLeave(number, EndReason::Idle);
      }
      ArmDueTimer();
    });
  }

  // --- processes ------------------------------------------------------------------------

  std::map<std::string, std::string> HostEnvironment(const Planner& planner) const {
    std::map<std::string, std::string> env = {
        {"PATH", "/usr/local/bin:/usr/bin:/bin"},
        // The name the planner logged in with: the host sends it with every call, for the trail.
        {"MAC_HOST_CONTEXT_PLANNER", planner.Name},
        {"MAC_HOST_CONTEXT_BRANCH", planner.Branch},
        {"MAC_HOST_CONTEXT_BRANCH_NAME", planner.BranchName},
        {"MAC_HOST_CONTEXT_BRANCH_FIXED", planner.BranchFixed ? "true" : "false"},
        {"MAC_HOST_CONTEXT_SERVER_HOST", config.ServerHost},
        {"MAC_HOST_CONTEXT_SERVER_PORT", std::to_string(config.ServerPort)},
        {"MAC_HOST_WEB_MESSAGE_LIMIT_KB", std::to_string(config.MessageLimitBytes >> 10)},
    };
    if (!config.ServerTokenFile.empty())
      env["MAC_HOST_CONTEXT_SERVER_TOKEN_FILE"] = std::filesystem::absolute(config.ServerTokenFile).string();
    // Dates and texts are the planner's as they are the gateway's.
    for (const char* name : {"TZ", "LANG", "LC_ALL"})
      if (const char* value = std::getenv(name)) env[name] = value;
    return env;
  }

  // Starts the session's process when none runs; `then` learns whether it is ready.
  void EnsureProcess(std::uint64_t number, std::function<void(bool)> then) {
    // Creates the entry if there is none, so the number must belong to an open session; the lookup
    // in the table below relies on that too.
    Live& l = live[number];
    // Here `then` runs before EnsureProcess returns, so callers must have finished their own
    // preparation first.
    if (l.Running && l.Ready) return then(true);
    // Queued before the start is tried, so that a start that fails also answers this caller
    // through Settle.
    l.Waiting.push_back(std::move(then));
    // A process is already starting; callers that arrive meanwhile share it instead of starting a
    // second one.
    if (l.Running) return;
    const Session& s = *table.FindNumber(number);
    const auto planner = planners.find(s.Planner);
    try {
      if (planner == planners.end()) throw std::runtime_error("the planner was removed");
      SessionProcessOptions o;
      o.HostProgram = config.HostProgram.empty() ? DefaultHostProgram() : config.HostProgram;
      o.HostConfig = config.HostConfig;
      o.Environment = HostEnvironment(planner->second);
      // Session 7 with lastSerial at 11 gets "s7-12", the serial that the process receives just
      // below.
      o.Directory = runtimeDir / ("s" + std::to_string(number) + "-" + std::to_string(lastSerial + 1));
      o.MemoryBytes = config.SessionMemoryBytes;
      Process p;
      p.Handle = std::make_unique<SessionProcess>(std::move(o));
      p.Serial = ++lastSerial;
      // The stream_descriptor closes the descriptor it is given, so it gets a duplicate and leaves
      // the handle's own one open.
      p.ExitWatch = std::make_shared<asio::posix::stream_descriptor>(io, ::dup(p.Handle->ExitDescriptor()));
      // The wait may be set before p is moved into Running: its handler holds only the serial, and
      // it cannot run before this function, itself on the io thread, has returned.
      WatchExit(number, p);
      Log(Who(s) + ": process " + std::to_string(p.Handle->Pid()) + " started");
      l.Running = std::move(p);
    } catch (const std::exception& e) {
      Log(Who(s) + ": the process could not start: " + e.what());
      // The entry stays without a process, so a later request tries the start again.
      return Settle(number, false);
    }
    l.Ready = false;
    l.StartedAt = Clock::now();
    l.ReadyTimer = std::make_shared<asio::steady_timer>(io);
    PollReady(number, l.Running->Serial);
  }

  void PollReady(std::uint64_t number, std::uint64_t serial) {
    auto it = live.find(number);
    if (it == live.end() || !it->second.Running || it->second.Running->Serial != serial) return;
    Live& l = it->second;
    if (l.Running->Handle->Listening()) {
      l.Ready = true;
      Log(Who(*table.FindNumber(number)) + ": ready in " + Milliseconds(Clock::now() - l.StartedAt));
      return Settle(number, true);
    }
    if (Clock::now() - l.StartedAt > config.SessionStartTimeout) {
      Log(Who(*table.FindNumber(number)) + ": the process was not ready in time");
      StopProcess(l, ProcessEnd::NotReady);
      return Settle(number, false);
    }
    l.ReadyTimer->expires_after(kReadyPoll);
    l.ReadyTimer->async_wait([this, number, serial](boost::system::error_code ec) {
      if (!ec) PollReady(number, serial);
    });
  }

  void Settle(std::uint64_t number, bool ready) {
    auto it = live.find(number);
    if (it == live.end()) return;
    // The list is taken out before the calls, since a callback may queue a new one or change the
    // entry; `it` is not used after this point for the same reason.
    auto waiting = std::move(it->second.Waiting);
    it->second.Waiting.clear();
    for (auto& w : waiting) w(ready);
  }

  // The descriptor turning readable is taken as the exit. The serial is copied because p itself is
  // moved afterwards; destroying ExitWatch cancels the wait with an error, which is ignored.
  void WatchExit(std::uint64_t number, const Process& p) {
    p.ExitWatch->async_wait(asio::posix::stream_descriptor::wait_read,
                            [this, number, serial = p.Serial](boost::system::error_code ec) {
                              if (!ec) ProcessEnded(number, serial);
                            });
  }

  void ProcessEnded(std::uint64_t number, std::uint64_t serial) {
    if (auto s = stopping.find(serial); s != stopping.end()) {
      s->second.Handle->Reap();
      metrics.ProcessEnded(*s->second.EndedBy);
      stopping.erase(s);
      return;
    }
    auto it = live.find(number);
    if (it == live.end() || !it->second.Running || it->second.Running->Serial != serial) return;
    Live& l = it->second;
    const auto status = l.Running->Handle->Reap();
    const auto failed = std::move(l.OnProcessEnd);
    l.OnProcessEnd.clear();
    const Session* s = table.FindNumber(number);
    Log((s ? Who(*s) : "session #" + std::to_string(number)) + ": the process ended with status " +
        std::to_string(status.value_or(-1)));
    metrics.ProcessEnded(l.Running->EndedBy.value_or(
        status == 0 ? ProcessEndOf(s && s->Leaving ? *s->Leaving : EndReason::Left) : ProcessEnd::Failed));
    // A host that left by its own leave path (its Sair, or asked to by a logout or the idle
    // time) ends the session: the next page shows the login form, not the planner's work.
    l.Running.reset();
    if (status == 0 && s) {
      EndSession(number, kHostLeft, s->Leaving.value_or(EndReason::Left), "its host left");
    } else {
      l.Ready = false;
      Settle(number, false);
      for (auto& [id, b] : l.Browsers) b.Link.Close(kProcessEnded.Code, kProcessEnded.Reason);
    }
    for (const auto& f : failed) f();
  }

  // Asks the process to end and leaves it to be reaped; it is killed if it takes too long.
  void StopProcess(Live& l, ProcessEnd cause) {
    if (!l.Running) return;
    Process p = std::move(*l.Running);
    p.EndedBy = cause;
    l.Running.reset();
    l.Ready = false;
    p.Handle->Terminate();
    auto timer = std::make_shared<asio::steady_timer>(io, kTerminateGrace);
    timer->async_wait([this, serial = p.Serial, timer](boost::system::error_code) {
      if (auto s = stopping.find(serial); s != stopping.end()) s->second.Handle->Kill();
    });
    stopping.emplace(p.Serial, std::move(p));
  }

  // Asks the session's host to leave the way the planner does (Ctrl+Q), so that a row in edit is
  // asked about on the page; the session ends when the host has left. A host no page is
  // connected to cannot ask anyone: it is ended at once.
  void AskToLeave(std::uint64_t number, EndReason reason, std::string_view requestId = {}) {
    table.AskedToLeave(number, reason);
    const auto it = live.find(number);
    if (it != live.end())
      for (auto& [id, b] : it->second.Browsers)
        if (b.Backend) {
          b.Backend->Send(kLeaveKeyMessage);
          return;
        }
    EndSession(number, kSessionClosed, reason, "no page to ask its host to leave", requestId);
  }

  // Every end of a session is a line: `why` in the text form's words, CauseName in JSON.
  void EndSession(std::uint64_t number, CloseNotice notice, EndReason reason, std::string_view why,
                  std::string_view requestId = {}) {
    std::vector<std::function<void()>> failed;
    if (const Session* s = table.FindNumber(number)) {
      const std::string session = std::to_string(number);
      log.Described(WithRequestId(Who(*s) + " ends: " + std::string(why), requestId), "session_end",
                    {{"session", session, true},
                     {"planner", s->Planner},
                     {"cause", CauseName(reason)},
                     {"detail", why},
                     {"request_id", requestId}});
    }
    if (auto it = live.find(number); it != live.end()) {
      failed = std::move(it->second.OnProcessEnd);
      for (auto& [id, b] : it->second.Browsers) {
        b.Link.Close(notice.Code, notice.Reason);
        if (b.Backend) b.Backend->Close(kNormalClose.Code, kNormalClose.Reason);
      }
      StopProcess(it->second, closing ? ProcessEnd::Shutdown : ProcessEndOf(reason));
      Settle(number, false);
      live.erase(it);
    }
    table.Close(number, reason);
    ArmDueTimer();
    for (const auto& f : failed) f();
  }

  // --- requests -------------------------------------------------------------------------

  std::string ExpectedOrigin(const Request& request) const {
    if (!config.PublicOrigin.empty()) return config.PublicOrigin;
    return std::string(config.BehindTls ? "https://" : "http://") + std::string(FieldText(request, Field::host));
  }

  // The session the request's cookie names: nullptr without a cookie, or for one that is
  // forged or whose session has ended (`refused` then says why, in the login page's words).
  const Session* SessionOf(const Request& request, const std::string& peer, std::string_view& refused) {
    refused = {};
    const auto cookie = http::FindCookie(FieldText(request, Field::cookie), kSessionCookieName);
    if (!cookie || cookie->empty()) return nullptr;
    const auto id = signer.Decode(*cookie);
    if (!id) {
      refused = texts::kLoginExpired;
      Log("a forged session cookie from " + peer + " was refused");
      return nullptr;
    }
    const Session* s = table.Find(*id, Clock::now());
    if (!s) {
      refused = EndedText(table.EndedWhy(*id).value_or(EndReason::Expired));
      Log("an expired session's cookie from " + peer + " was refused");
    }
    return s;
  }

  static std::string_view EndedText(EndReason reason) {
    switch (reason) {
      case EndReason::Idle: return texts::kEndedIdle;
      case EndReason::LoggedOut: return texts::kEndedElsewhere;
      case EndReason::Left: return texts::kEndedLeft;
      case EndReason::Removed: return texts::kEndedRemoved;
      case EndReason::Expired: break;
    }
    return texts::kLoginExpired;
  }

  void Handle(Request request, const std::string& connection, std::function<void(Response)> reply) {
    // Who may read them is decided by the connection's own peer, never by a forwarded address.
    if (PathOf(request) == "/metrics" && request.method() == bhttp::verb::get)
      return reply(metrics.Answer(request, connection, table.Count()));
    if (closing)
      return reply(Html(Status::service_unavailable, request, NoticePage("Planejamento de Bordo", texts::kStopping)));
    ClientAddress client = ClientOf(request, connection, config.TrustedProxies);
    const std::string& peer = client.LogText;
    const std::string_view path = PathOf(request);
    const auto method = request.method();
    if (path == "/login" && method == bhttp::verb::post) return Login(std::move(request), client, std::move(reply));
    std::string_view refused;
    const Session* s = SessionOf(request, peer, refused);
    if (path == "/logout") return Logout(request, s, peer, reply);
    if (path == kSessionInfoPath && s) return reply(SessionInfo(request, *s));
    if (!s) {
      if (path != "/" || (method != bhttp::verb::get && method != bhttp::verb::head))
        return reply(Redirect(request, "/"));
      Response r = LoginForm(Status::ok, request, refused);
      if (!refused.empty()) r.insert(Field::set_cookie, RemovedSessionCookieHeader(config.BehindTls));
      return reply(std::move(r));
    }
    Relay(s->Number, std::move(request), std::move(reply));
  }

  // `again` is false for a request that already waited for a process's end.
  void Relay(std::uint64_t number, Request request, std::function<void(Response)> reply, bool again = true) {
    EnsureProcess(number, [this, number, again, request = std::move(request), reply = std::move(reply)](bool ready) mutable {
      const auto it = live.find(number);
      if (!ready || it == live.end() || !it->second.Running)
        return reply(Html(Status::service_unavailable, request, NoticePage("Planejamento de Bordo", texts::kCannotStart)));
      Request forward = request;
      // The process needs no credential of the gateway's: it is reached only from here.
      forward.erase(Field::cookie);
      forward.set(Field::host, "localhost");
      http::RelayRequest(io, it->second.Running->Handle->SocketPath(), std::move(forward),
                         [this, number, again, serial = it->second.Running->Serial, request,
                          reply = std::move(reply)](std::optional<Response> answer) mutable {
                           if (!answer) {
                             if (again) return AfterProcessEnd(number, serial, std::move(request), std::move(reply));
                             return reply(Html(Status::bad_gateway, request,
                                               NoticePage("Planejamento de Bordo", texts::kCannotStart)));
                           }
                           answer->erase(Field::set_cookie);
                           answer->keep_alive(request.keep_alive());
                           reply(std::move(*answer));
                         });
    });
  }

  // A request the session's process did not answer. A process that was killed or crashed
  // closes its socket before the gateway learns of its end, so a reload in between would meet
  // the dead one: the request waits for that end (bounded) and goes to a fresh process, as
  // any reload after a crash does. A process that runs on without answering is a bad gateway.
  void AfterProcessEnd(std::uint64_t number, std::uint64_t serial, Request request, std::function<void(Response)> reply) {
    struct Held {
      Request request;
      std::function<void(Response)> reply;
    };
    auto held = std::make_shared<std::optional<Held>>(Held{std::move(request), std::move(reply)});
    const auto resume = [this, number, held](bool ended) {
      if (!*held) return;
      Held h = std::move(**held);
      held->reset();
      if (!ended)
        return h.reply(Html(Status::bad_gateway, h.request, NoticePage("Planejamento de Bordo", texts::kCannotStart)));
      if (!table.FindNumber(number)) return h.reply(Redirect(h.request, "/"));
      Relay(number, std::move(h.request), std::move(h.reply), false);
    };
    const auto it = live.find(number);
    if (it == live.end() || !it->second.Running || it->second.Running->Serial != serial) return resume(true);
    it->second.OnProcessEnd.push_back([resume] { resume(true); });
    auto timer = std::make_shared<asio::steady_timer>(io, kDyingProcessWait);
    timer->async_wait([resume, timer](boost::system::error_code) { resume(false); });
  }

  bool HasPage(std::uint64_t number) const {
    const auto it = live.find(number);
    if (it == live.end()) return false;
    for (const auto& [id, b] : it->second.Browsers)
      if (b.Backend) return true;
    return false;
  }

  // Who the page's session belongs to, and the token of the page's own Sair. The name comes
  // from the session the cookie names, never from anything the page sends; another site
  // cannot read this answer, so the token does not leave the planner's browser.
  Response SessionInfo(const Request& request, const Session& s) const {
    Response r{Status::ok, request.version()};
    r.set(Field::content_type, "application/json");
    r.set(Field::cache_control, "no-store");
    r.set("X-Content-Type-Options", "nosniff");
    r.keep_alive(request.keep_alive());
    // A planner's name is letters, digits, '.', '_' and '-', the token base64: neither needs escaping.
    r.body() = "{\"planner\":\"" + s.Planner + "\",\"form\":\"" + signer.FormToken(kLeaveForm, s.Id) + "\"}";
    r.prepare_payload();
    return r;
  }

  void Logout(const Request& request, const Session* s, const std::string& peer,
              const std::function<void(Response)>& reply) {
    if (!s) return reply(Redirect(request, "/"));
    if (request.method() != bhttp::verb::post)
      return reply(Html(Status::ok, request, LogoutPage(s->Planner, signer.FormToken("logout", s->Id))));
    // Ending a session changes state as a login does: only this gateway's own form may.
    const auto origin = FieldText(request, Field::origin);
    const auto token = PostedField(request, "form");
    // The page's own Sair carries its own token: the planner left, rather than ending the
    // session from the logout form of another window.
    const bool fromPage = token && signer.FormTokenMatches(kLeaveForm, s->Id, *token);
    if ((!origin.empty() && origin != ExpectedOrigin(request)) || !token ||
        (!fromPage && !signer.FormTokenMatches("logout", s->Id, *token))) {
      Log("a logout of " + Who(*s) + " from another site's page (" + LogText(origin, kLogTextLimit) + ") from " + peer +
          " was refused");
      return reply(Html(Status::forbidden, request, NoticePage("Planejamento de Bordo", texts::kForeignPage)));
    }
    const std::string_view id = RequestIdOf(request);
    const std::string session = std::to_string(s->Number);
    log.Described(WithRequestId(Who(*s) + " logged out from " + peer, id), "logout",
                  {{"session", session, true}, {"planner", s->Planner}, {"client", peer}, {"request_id", id}});
    const EndReason reason = fromPage ? EndReason::Left : EndReason::LoggedOut;
    if (HasPage(s->Number)) {
      AskToLeave(s->Number, reason, id);
      return reply(Html(Status::ok, request, NoticePage("Planejamento de Bordo", texts::kLeaving)));
    }
    EndSession(s->Number, kSessionClosed, reason, fromPage ? "the planner left" : "the planner logged out", id);
    Response r = LoginForm(Status::ok, request, texts::kSessionEnded);
    r.insert(Field::set_cookie, RemovedSessionCookieHeader(config.BehindTls));
    reply(std::move(r));
  }

  void Login(Request request, const ClientAddress& client, std::function<void(Response)> reply) {
    const std::string& peer = client.LogText;
    const auto origin = FieldText(request, Field::origin);
    if (!origin.empty() && origin != ExpectedOrigin(request)) {
      LogLogin("a login from another site's page (" + LogText(origin, kLogTextLimit) + ") from " + peer + " was refused",
               "refused", "", peer, "another site's page", request);
      metrics.Login(LoginOutcome::ForeignPage);
      return reply(Html(Status::forbidden, request, NoticePage("Planejamento de Bordo", texts::kForeignPage)));
    }
    if (!CarriesLoginForm(request)) {
      LogLogin("a login without this gateway's form from " + peer + " was refused", "refused", "", peer,
               "not this gateway's form", request);
      metrics.Login(LoginOutcome::WithoutForm);
      return reply(LoginForm(Status::forbidden, request, texts::kLoginFormStale));
    }
    const auto typed = PostedField(request, "planner");
    const auto password = PostedField(request, "password");
    LoginAttempt attempt{{}, client.Address};
    try {
      attempt.Name = CheckedPlannerName(typed.value_or(""));
    } catch (const PlannersFileError&) {
      // Not a name any planner can have: answered like a wrong password, without a check.
      // The name is not logged: it may be a password typed in the wrong field.
      LogLogin("a login with a malformed planner name from " + peer + " was refused", "refused", "", peer,
               "malformed planner name", request);
      metrics.Login(LoginOutcome::Refused);
      return reply(LoginForm(Status::unauthorized, request, texts::kWrongLogin));
    }
    const std::string& name = attempt.Name;
    // Decided and counted here, on the gateway's thread, before the check starts: attempts
    // sent at once see the one under way.
    const auto decision = throttle.Begin(attempt, LoginTime());
    if (decision.Outcome != LoginThrottle::Verdict::Check) metrics.Throttled(decision.Outcome);
    if (decision.Outcome == LoginThrottle::Verdict::Wait) {
      const auto seconds = std::chrono::ceil<std::chrono::seconds>(decision.Wait).count();
      LogLoginRefused(name, peer, "too many failed attempts, " + std::to_string(seconds) + " s to wait", request);
      return reply(LoginForm(Status::too_many_requests, request, texts::TooManyAttempts(seconds), name));
    }
    if (decision.Outcome == LoginThrottle::Verdict::Busy) {
      LogLoginRefused(name, peer, std::to_string(throttle.ChecksUnderWay()) + " password checks under way", request);
      return reply(LoginForm(Status::service_unavailable, request, texts::kLoginsBusy, name));
    }
    RefreshPlanners();
    const auto planner = planners.find(name);
    // An unknown name costs the same check as a known one, so that timing tells nothing.
    const std::string hash = planner == planners.end() ? dummyHash : planner->second.PasswordHash;
    asio::post(decision.Clean ? cleanHashing : hashing, [this, hash, password = password.value_or(""), attempt, peer, request = std::move(request),
                         reply = std::move(reply)]() mutable {
      const bool matches = VerifyPassword(hash, password);
      asio::post(io, [this, matches, attempt, peer, request = std::move(request), reply = std::move(reply)] {
        LoginChecked(matches && planners.contains(attempt.Name), attempt, peer, request, reply);
      });
    });
  }

  TimePoint LoginTime() const { return throttle.Settings().Now(); }

  // The login form, with the token that binds it to the browser's login cookie (made afresh
  // when the browser holds none of this gateway's): a login is accepted only from a form this
  // gateway handed to that browser, never from a form another site's page made up.
  Response LoginForm(Status status, const Request& request, std::string_view notice, std::string_view planner = {}) const {
    auto id = LoginCookieId(request);
    const bool fresh = !id;
    if (fresh) id = NewSessionId();
    Response r = Html(status, request, LoginPage(notice, loginSigner.FormToken(kLoginForm, *id), planner));
    if (fresh) r.insert(Field::set_cookie, LoginCookieHeader(loginSigner.Encode(*id), config.BehindTls));
    return r;
  }

  std::optional<SessionId> LoginCookieId(const Request& request) const {
    const auto cookie = http::FindCookie(FieldText(request, Field::cookie), kLoginCookieName);
    return cookie ? loginSigner.Decode(*cookie) : std::nullopt;
  }

  bool CarriesLoginForm(const Request& request) const {
    const auto id = LoginCookieId(request);
    const auto token = PostedField(request, "form");
    return id && token && loginSigner.FormTokenMatches(kLoginForm, *id, *token);
  }

  void LoginChecked(bool ok, const LoginAttempt& attempt, const std::string& peer, const Request& request,
                    const std::function<void(Response)>& reply) {
    const std::string& name = attempt.Name;
    if (!ok) {
      throttle.Failed(attempt, LoginTime());
      const bool disabled = disabledPlanners.contains(name);
      metrics.Login(disabled ? LoginOutcome::Disabled : LoginOutcome::Refused);
      LogLoginRefused(name, peer, disabled ? "the planner is disabled" : "unknown planner or wrong password",
                      request);
      return reply(LoginForm(Status::unauthorized, request, texts::kWrongLogin, name));
    }
    throttle.Succeeded(attempt);
    switch (table.Admit(name)) {
      case Admission::PlannerFull:
        LogLoginRefused(name, peer, "the planner's sessions are full", request);
        metrics.Login(LoginOutcome::PlannerFull);
        return reply(Html(Status::service_unavailable, request,
                          NoticePage("Planejamento de Bordo", texts::PlannerFull(table.Limits().PerPlanner))));
      case Admission::GatewayFull:
        LogLoginRefused(name, peer, "every session is in use", request);
        metrics.Login(LoginOutcome::GatewayFull);
        return reply(Html(Status::service_unavailable, request,
                          NoticePage("Planejamento de Bordo", texts::GatewayFull(table.Limits().Total))));
      case Admission::Admitted:
        break;
    }
    const Session& s = table.Open(name, Clock::now());
    LogLogin("login of " + name + " from " + peer + " accepted: " + Who(s) + " opened from " + peer, "accepted", name,
             peer, "", request);
    // The text form's login line says it; JSON has an event of its own for the session.
    if (log.Format() == service::LogFormat::Json) {
      const std::string session = std::to_string(s.Number);
      log.Event("session_start",
                {{"session", session, true}, {"planner", name}, {"client", peer}, {"request_id", RequestIdOf(request)}});
    }
    metrics.Login(LoginOutcome::Accepted);
    RecordLogin(name);
    const std::uint64_t number = s.Number;
    Response r = Redirect(request, "/");
    r.set(Field::set_cookie, SessionCookieHeader(signer.Encode(s.Id), config.BehindTls));
    ArmDueTimer();
    // The process starts now, so that the page the browser asks for next finds it ready.
    EnsureProcess(number, [](bool) {});
    reply(std::move(r));
  }

  // --- WebSockets -----------------------------------------------------------------------

  void Attach(const Request& request, const std::string& connection, std::uint64_t id, BrowserLink link) {
    if (closing) return link.Close(kSessionClosed.Code, kSessionClosed.Reason);
    const std::string peer = ClientOf(request, connection, config.TrustedProxies).LogText;
    std::string_view refused;
    const Session* s = SessionOf(request, peer, refused);
    if (!s) {
      if (refused.empty()) Log("a WebSocket without a session from " + peer + " was refused");
      return link.Close(kSessionExpired.Code, kSessionExpired.Reason);
    }
    const std::uint64_t number = s->Number;
    table.BrowserConnected(number);
    ArmDueTimer();
    Live& l = live[number];
    l.Browsers[id].Link = std::move(link);
    EnsureProcess(number, [this, number, id](bool ready) { ConnectBackend(number, id, ready); });
  }

  // Null means that the browser has closed or its session has ended; callbacks then have nothing
  // left to do.
  State::Browser* FindBrowser(std::uint64_t number, std::uint64_t id) {
    const auto it = live.find(number);
    if (it == live.end()) return nullptr;
    const auto b = it->second.Browsers.find(id);
    return b == it->second.Browsers.end() ? nullptr : &b->second;
  }

  void ConnectBackend(std::uint64_t number, std::uint64_t id, bool ready) {
    Browser* b = FindBrowser(number, id);
    if (!b) return;
    if (!ready) return b->Link.Close(kCannotStart.Code, kCannotStart.Reason);
    b->Backend = http::RelayWebSocket(
        io, live[number].Running->Handle->SocketPath(), "/ws",
        {[this, number, id](std::string text) {
           if (Browser* x = FindBrowser(number, id)) x->Link.Send(std::move(text));
         },
         [this, number, id](std::optional<http::CloseFrame> reason) {
           Browser* x = FindBrowser(number, id);
           if (!x) return;
           // The host's own close (replaced by another window, left) says why; a connection
           // that broke means the process is gone.
           if (reason && reason->Code != 0)
             x->Link.Close(reason->Code, std::move(reason->Reason));
           else
             x->Link.Close(kProcessEnded.Code, kProcessEnded.Reason);
         }});
    for (auto& text : b->Early) b->Backend->Send(std::move(text));
    b->Early.clear();
  }

  void BrowserText(std::uint64_t id, std::string text) {
    for (auto& [number, l] : live)
      if (auto b = l.Browsers.find(id); b != l.Browsers.end()) {
        table.Active(number, Clock::now());
        if (b->second.Backend)
          b->second.Backend->Send(std::move(text));
        else
          b->second.Early.push_back(std::move(text));
        return;
      }
  }

  void BrowserClosed(std::uint64_t id) {
    for (auto& [number, l] : live)
      if (auto b = l.Browsers.find(id); b != l.Browsers.end()) {
        if (b->second.Backend) b->second.Backend->Close(kNormalClose.Code, kNormalClose.Reason);
        l.Browsers.erase(b);
        table.BrowserGone(number, Clock::now());
        ArmDueTimer();
        return;
      }
  }

  // --- start and end --------------------------------------------------------------------

  void MakeRuntimeDir() {
    if (config.RuntimeDir.empty()) {
      // mkdtemp writes the chosen name over the X's in place, so the string has to be writable,
      // and it makes the directory for its owner only.
      std::string pattern = (std::filesystem::temp_directory_path() / "mac-gateway-XXXXXX").string();
      if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot create a runtime directory");
      runtimeDir = pattern;
      ownRuntimeDir = true;
      return;
    }
    runtimeDir = config.RuntimeDir;
    std::filesystem::create_directories(runtimeDir);
    // Needed even after creating it: the directory may have existed before, and new ones get their
    // mode from the umask.
    if (::chmod(runtimeDir.c_str(), 0700) != 0)
      throw std::runtime_error("cannot make " + runtimeDir.string() + " private: " + std::strerror(errno));
  }

  void EndAll() {
    std::vector<std::uint64_t> numbers;
    for (const auto& [number, l] : live) numbers.push_back(number);
    for (const auto number : numbers) EndSession(number, kSessionClosed, EndReason::Expired, "the gateway stops");
    dueTimer.cancel();
    housekeeping.cancel();
  }
};

Gateway::Gateway(GatewayConfig config, service::LogWriter log)
    : state_(std::make_unique<State>(std::move(config), std::move(log))) {
  State& s = *state_;
  s.TakePlanners(LoadPlanners(s.config.PlannersFile));
  s.plannersModified = ModifiedAt(s.config.PlannersFile);
  s.dummyHash = HashPassword(std::string_view(reinterpret_cast<const char*>(NewSessionId().data()), 32));
  s.MakeRuntimeDir();
  s.Housekeeping();
  s.thread = std::thread([&s] { s.io.run(); });
  s.Log("ready: " + std::to_string(s.planners.size()) + " planners, at most " + std::to_string(s.config.Limits.Total) +
        " sessions (" + std::to_string(s.config.Limits.PerPlanner) + " per planner)");
}

Gateway::~Gateway() {
  Shutdown();
  State& s = *state_;
  s.work.reset();
  s.io.stop();
  s.thread.join();
  s.hashing.join();
  s.cleanHashing.join();
  if (s.ownRuntimeDir) {
    std::error_code ec;
    std::filesystem::remove_all(s.runtimeDir, ec);
  }
}

// Blocks on work done by the io thread, so it must be called from another one. A second call, such
// as the destructor's, returns without waiting for the processes again.
void Gateway::Shutdown() {
  State& s = *state_;
  std::promise<bool> ended;
  asio::post(s.io, [&s, &ended] {
    const bool first = !s.closing;
    s.closing = true;
    s.EndAll();
    ended.set_value(first);
  });
  if (!ended.get_future().get()) return;
  // The processes told to end get their moment; those left are killed and reaped.
  const auto deadline = Clock::now() + kTerminateGrace + std::chrono::seconds(1);
  while (Clock::now() < deadline) {
    std::promise<bool> empty;
    asio::post(s.io, [&s, &empty] { empty.set_value(s.stopping.empty()); });
    if (empty.get_future().get()) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  std::promise<void> cleared;
  asio::post(s.io, [&s, &cleared] {
    // Cleared on the io thread because the kill timers and exit watches look into this map there.
    s.stopping.clear();
    cleared.set_value();
  });
  cleared.get_future().wait();
}

// The reply is called later on the io thread, not on the caller's, and so it must not block.
void Gateway::HandleRequest(Request request, std::string peer, std::function<void(Response)> reply) {
  asio::post(state_->io, [this, request = std::move(request), peer = std::move(peer), reply = std::move(reply)]() mutable {
    state_->Handle(std::move(request), peer, std::move(reply));
  });
}

std::optional<Response> Gateway::CheckUpgrade(const Request& request, const std::string& connection) const {
  const auto origin = FieldText(request, Field::origin);
  if (PathOf(request) == "/ws" && origin == state_->ExpectedOrigin(request)) return std::nullopt;
  const std::string peer = ClientOf(request, connection, state_->config.TrustedProxies).LogText;
  state_->Log("a WebSocket from " + (origin.empty() ? std::string("no page") : LogText(origin, kLogTextLimit)) + " (" + peer +
              ") was refused: not this gateway's page");
  return Html(Status::forbidden, request, NoticePage("Planejamento de Bordo", texts::kForeignPage));
}

BrowserEvents Gateway::AttachBrowser(const Request& request, std::string peer, BrowserLink link) {
  // Chosen here so that the events can be returned at once. Posts run in order on the single io
  // thread, so Attach comes before any text or close reported through those events.
  const std::uint64_t id = ++state_->lastBrowser;
  asio::post(state_->io, [this, request, peer = std::move(peer), id, link = std::move(link)]() mutable {
    state_->Attach(request, peer, id, std::move(link));
  });
  // The events hold a plain pointer to State and must not be called after the Gateway is
  // destroyed.
  State* s = state_.get();
  return {[s, id](std::string text) {
            asio::post(s->io, [s, id, text = std::move(text)]() mutable { s->BrowserText(id, std::move(text)); });
          },
          [s, id] { asio::post(s->io, [s, id] { s->BrowserClosed(id); }); }};
}

std::size_t Gateway::MessageLimit() const { return state_->config.MessageLimitBytes; }

// Waits for the io thread, so calling it from there would never return. Processes already told to
// end are not listed.
std::vector<int> Gateway::SessionProcessIds() {
  std::promise<std::vector<int>> pids;
  asio::post(state_->io, [this, &pids] {
    std::vector<int> out;
    for (const auto& [number, l] : state_->live)
      if (l.Running) out.push_back(l.Running->Handle->Pid());
    pids.set_value(std::move(out));
  });
  return pids.get_future().get();
}

}  // namespace mac::gateway

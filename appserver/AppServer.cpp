#include "appserver/AppServer.h"

#include <arpa/inet.h>
#include <httplib.h>
#include <sys/socket.h>

#include <cctype>
#include <cstdio>
#include <atomic>
#include <ctime>
#include <iostream>
#include <mutex>
#include <semaphore>
#include <stdexcept>

#include "appserver/ConnectionTaskQueue.h"
#include "appserver/JsonRpc.h"
#include "appserver/RemoteDataModule.h"
#include "platform/data/JsonWriter.h"

namespace mac::appserver {

namespace {

constexpr const char* kJson = "application/json";
constexpr std::ptrdiff_t kMaxCallSlots = 4096;

std::string UtcNow() {
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return buf;
}

std::string ModuleDescription() {
  JsonWriter w;
  w.BeginObject().Key("module").String(kModuleName).Key("methods").BeginArray();
  for (const std::string& m : RemoteDataModule::MethodNames()) w.String(m);
  w.EndArray().EndObject();
  return w.Take();
}

// The HTTP library listens with a backlog of 5: a burst of clients connecting at once would
// see their handshakes dropped and retried seconds later. Listening again widens it.
class HttpServer : public httplib::Server {
public:
  void WidenBacklog() { ::listen(svr_sock_, SOMAXCONN); }
};

}  // namespace

bool IsLoopbackHost(std::string_view host) {
  if (host == "localhost" || host == "::1" || host == "[::1]") return true;
  // Only an address literal: a name such as "127.example.com" may resolve anywhere.
  in_addr address{};
  const std::string text(host);
  return inet_pton(AF_INET, text.c_str(), &address) == 1 &&
         (ntohl(address.s_addr) >> 24) == 127;
}

std::string LogSafe(std::string_view text) {
  // Method names, paths and messages come from clients: a control character must not be able
  // to start a forged log line.
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7f) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", u);
      out += escaped;
    } else {
      out += c;
    }
  }
  return out;
}

bool ConstantTimeEquals(std::string_view a, std::string_view b) {
  const std::size_t n = a.size() > b.size() ? a.size() : b.size();
  unsigned char diff = a.size() == b.size() ? 0 : 1;
  for (std::size_t i = 0; i < n; ++i) {
    const unsigned char x = i < a.size() ? static_cast<unsigned char>(a[i]) : 0;
    const unsigned char y = i < b.size() ? static_cast<unsigned char>(b[i]) : 0;
    diff |= static_cast<unsigned char>(x ^ y);
  }
  return diff == 0;
}

struct AppServer::Impl {
  Impl(Database& d, ServerOptions o)
      : db(d), options(std::move(o)),
        dispatch(d, options.Interceptor, [this](const std::string& detail) { Log(UtcNow() + " " + detail); }),
        slots(static_cast<std::ptrdiff_t>(options.Threads == 0 ? 1 : options.Threads)) {}

  void Log(const std::string& line) {
    if (options.Log) {
      options.Log(LogSafe(line));
      return;
    }
    std::lock_guard lock(logMutex);
    std::cerr << LogSafe(line) << '\n';
  }

  bool Authorized(const httplib::Request& req) const {
    if (options.Token.empty()) return true;
    // The scheme name is case-insensitive; only the token itself is compared in constant time.
    const std::string header = req.get_header_value("Authorization");
    constexpr std::string_view kScheme = "bearer ";
    if (header.size() < kScheme.size()) return false;
    for (std::size_t i = 0; i < kScheme.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(header[i])) != kScheme[i]) return false;
    return ConstantTimeEquals(std::string_view(header).substr(kScheme.size()), options.Token);
  }

  CallAnswer Serve(const httplib::Request& req) {
    slots.acquire();
    struct Release {
      std::counting_semaphore<kMaxCallSlots>& s;
      ~Release() { s.release(); }
    } release{slots};
    return dispatch.Dispatch(req.body, CallPeer{req.remote_addr, req.remote_port, req.local_port},
                             CallDispatch::Clock::time_point::max());
  }

  void HandleCall(const httplib::Request& req, httplib::Response& res) {
    const auto started = std::chrono::steady_clock::now();
    CallAnswer answer;
    if (req.matches[1] != kModuleName) {
      res.status = 404;
      answer = RpcFailureAnswer(Variant(), rpc_code::kMethodNotFound,
                                "Unknown module " + std::string(req.matches[1]));
    } else {
      answer = Serve(req);
    }
    if (!answer.Dropped) res.set_content(answer.Body, kJson);
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started)
            .count();
    char duration[32];
    std::snprintf(duration, sizeof duration, "%.3f ms", ms);
    Log(UtcNow() + " " + answer.Method + " " + duration + " " + answer.Outcome);
  }

  void Routes() {
    http.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
      if (Authorized(req)) return httplib::Server::HandlerResponse::Unhandled;
      res.status = 401;
      res.set_header("WWW-Authenticate", "Bearer");
      // The refused request's body is left unread: the connection cannot carry another.
      res.set_header("Connection", "close");
      res.set_content("{\"error\":\"unauthorized\"}", kJson);
      Log(UtcNow() + " " + req.method + " " + req.path + " refused: 401 unauthorized");
      return httplib::Server::HandlerResponse::Handled;
    });
    http.Post(R"(/rpc/([^/]+))",
              [this](const httplib::Request& req, httplib::Response& res) { HandleCall(req, res); });
    http.Get(R"(/rpc/([^/]+))", [this](const httplib::Request& req, httplib::Response& res) {
      if (req.matches[1] == kModuleName) {
        res.set_content(description, kJson);
      } else {
        res.status = 404;
        res.set_content("{\"error\":\"unknown module\"}", kJson);
      }
    });
    http.Get("/health", [this](const httplib::Request&, httplib::Response& res) {
      const bool up = db.Reachable();
      res.status = up ? 200 : 503;
      res.set_content(up ? "{\"status\":\"ok\"}" : "{\"status\":\"database unreachable\"}", kJson);
    });
    http.set_error_handler([this](const httplib::Request& req, httplib::Response& res) {
      if (res.status == 413) Log(UtcNow() + " " + req.method + " " + req.path + " refused: 413 body too large");
    });
  }

  void Configure() {
    const std::size_t maxConnections = options.MaxConnections;
    http.new_task_queue = [maxConnections] { return new ConnectionTaskQueue(maxConnections); };
    http.set_payload_max_length(options.BodyLimit);
    http.set_read_timeout(options.ReadTimeout);
    http.set_write_timeout(options.WriteTimeout);
    http.set_keep_alive_timeout(options.KeepAliveTimeout.count());
    http.set_keep_alive_max_count(options.KeepAliveMaxRequests);
    http.set_tcp_nodelay(true);
    Routes();
  }

  int Bind() {
    int port = options.Port;
    if (port == 0) {
      port = http.bind_to_any_port(options.Host);
      if (port < 0) port = 0;
    } else if (!http.bind_to_port(options.Host, port)) {
      port = 0;
    }
    if (port == 0)
      throw std::runtime_error("Cannot listen on " + options.Host + ":" +
                               std::to_string(options.Port));
    http.WidenBacklog();
    return port;
  }

  Database& db;
  ServerOptions options;
  CallDispatch dispatch;
  std::counting_semaphore<kMaxCallSlots> slots;
  std::mutex logMutex;
  const std::string description = ModuleDescription();
  HttpServer http;
};

AppServer::AppServer(Database& db, ServerOptions options) {
  if (options.Token.empty() && !IsLoopbackHost(options.Host))
    throw std::invalid_argument("Refusing to listen on " + options.Host +
                                " without a token: give --token-file, or listen on 127.0.0.1");
  if (options.Threads > static_cast<std::size_t>(kMaxCallSlots))
    throw std::invalid_argument("At most " + std::to_string(kMaxCallSlots) + " threads");
  impl_ = std::make_unique<Impl>(db, std::move(options));
  impl_->Configure();
}

AppServer::~AppServer() { Stop(); }

int AppServer::Start() {
  port_ = impl_->Bind();
  auto ended = std::make_shared<std::atomic<bool>>(false);
  listener_ = std::thread([this, ended] {
    impl_->http.listen_after_bind();
    *ended = true;
  });
  // A Stop before the listener runs would leave it running: wait until it does.
  while (!impl_->http.is_running() && !*ended)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return port_;
}

void AppServer::Run() {
  port_ = impl_->Bind();
  impl_->Log(UtcNow() + " serving " + kModuleName + " on " + impl_->options.Host + ":" +
             std::to_string(port_) + " over " + impl_->db.Address().Display);
  impl_->http.listen_after_bind();
}

void AppServer::Stop() {
  impl_->http.stop();
  if (listener_.joinable()) listener_.join();
}

}  // namespace mac::appserver

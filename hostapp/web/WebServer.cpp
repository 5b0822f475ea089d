/*
 * Runs a small HTTP server for the page and one WebSocket at a time, over TCP or a Unix socket.
 * Requests reach Handle from the engine; Answer checks access and chooses between a reply and an
 * upgrade, and an upgraded request's raw socket is posted to io, where StartSession makes it the
 * session. From then on session, generation and stopping belong to the thread that runs io, so
 * Send, CloseSession and the destructor post their work there instead of touching them directly.
 * Shutdown has a fixed order: close the session, stop io, join the thread, stop the engine.
 */
#include "hostapp/web/WebServer.h"

#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <thread>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/http.hpp>

#include "hostapp/web/AccessGuard.h"
#include "hostapp/web/PageFiles.h"
#include "platform/http/CloseCodes.h"
#include "platform/http/HttpServer.h"
#include "platform/http/Loopback.h"
#include "platform/http/WebSocket.h"

namespace mac::hostapp::web {

namespace asio = boost::asio;
namespace bhttp = boost::beast::http;
using tcp = asio::ip::tcp;
using local = asio::local::stream_protocol;

namespace {

constexpr std::size_t kRequestLimit = 16 * 1024;
constexpr std::size_t kMaxConnections = 32;
// The longest the destructor lets a connected page take to finish closing; with no session it
// stops at once.
constexpr auto kStopDeadline = std::chrono::seconds(1);

// The largest message the page may send: the gateway in front hands its own limit on, so that
// both ends refuse the same messages in the same words.
http::WebSocketLimits PageMessageLimits() {
  http::WebSocketLimits limits;
  limits.MaxMessageBytes = 1024 * 1024;
  if (const char* kb = std::getenv("MAC_HOST_WEB_MESSAGE_LIMIT_KB")) {
    char* end = nullptr;
    const unsigned long long n = std::strtoull(kb, &end, 10);
    // The whole text must be a number of kilobytes from 16 to 65536, which the shift turns into
    // bytes: "64" gives 65536 bytes. "64k", an empty value or "8" leaves the default of 1 MiB.
    if (end != kb && *end == '\0' && n >= 16 && n <= 65536) limits.MaxMessageBytes = static_cast<std::size_t>(n) << 10;
  }
  return limits;
}

// Without a '?' find returns npos and the whole target is kept; "/ws?a=1" gives "/ws".
std::string_view PathOf(std::string_view target) { return target.substr(0, target.find('?')); }

bhttp::response<bhttp::string_body> Respond(bhttp::status status, const http::Request& request, std::string_view type,
                                            std::string body) {
  bhttp::response<bhttp::string_body> r{status, request.version()};
  r.set(bhttp::field::content_type, boost::beast::string_view(type.data(), type.size()));
  r.set(bhttp::field::cache_control, "no-cache");
  r.set("X-Content-Type-Options", "nosniff");
  r.set("Content-Security-Policy", "default-src 'self'; frame-ancestors 'none'");
  r.keep_alive(request.keep_alive());
  // HEAD takes the same path as GET and loses only the body here.
  r.body() = request.method() == bhttp::verb::head ? std::string() : std::move(body);
  return r;
}

bhttp::response<bhttp::string_body> Refusal(bhttp::status status, const http::Request& request, std::string text) {
  return Respond(status, request, "text/plain; charset=utf-8", std::move(text) + "\n");
}

}  // namespace

struct WebServer::Impl {
  // Members are initialised in the order they are declared, so secret must stay before guard: it
  // copies s, and guard then moves s away.
  explicit Impl(const WebEndpoint& e, std::optional<std::string> s, Handlers h)
      : endpoint(e), secret(s), guard(std::move(s), !e.Unix && http::IsLoopbackHost(e.Address)), handlers(std::move(h)) {}

  // The session's socket, whichever kind it is.
  struct Session {
    std::function<void(std::string)> Send;
    std::function<void(int, std::string)> Close;
  };

  WebEndpoint endpoint;
  std::optional<std::string> secret;
  AccessGuard guard;
  Handlers handlers;
  // Declared before the context: a socket handed over as the engine stopped may still wait in
  // the context's queue, and goes with it while its loop is still there.
  std::optional<http::Server> engine;
  asio::io_context io;
  // The session's bookkeeping runs here until the server stops, connected or not.
  asio::executor_work_guard<asio::io_context::executor_type> keepRunning = asio::make_work_guard(io);
  std::optional<Session> session;  // touched on the network thread only
  // Numbers the sessions, so that a late close callback can tell whether its socket is still the
  // current one.
  unsigned generation = 0;
  bool stopping = false;
  std::thread thread;

  // The page's files, or why not. Sets upgrade when the request may become the socket.
  bhttp::response<bhttp::string_body> Answer(const http::Request& request, bool& upgrade) {
    upgrade = false;
    const std::string_view target(request.target().data(), request.target().size());
    const std::string_view path = PathOf(target);
    if (request.method() != bhttp::verb::get && request.method() != bhttp::verb::head)
      return Refusal(bhttp::status::method_not_allowed, request, "Only GET is served here.");
    // A plain GET of /ws is not an upgrade and falls through to the file lookup like any other
    // path.
    const bool webSocket = path == "/ws" && http::IsWebSocketUpgrade(request);
    switch (guard.Check(request, webSocket)) {
      case Access::Allowed: break;
      case Access::TwoHosts: return Refusal(bhttp::status::bad_request, request, "One Host header, please.");
      case Access::WrongHost: return Refusal(bhttp::status::forbidden, request, "This server answers to its own address only.");
      case Access::WrongOrigin: return Refusal(bhttp::status::forbidden, request, "The page comes from another site.");
      case Access::NeedsSecret:
        // The token in the query counts only on "/". The redirect leads to "/" without the query,
        // and the browser then presents the cookie instead.
        if (path == "/" && guard.QueryTokenMatches(request)) {
          // The secret moves into a cookie, out of the address bar and the history.
          auto r = Respond(bhttp::status::see_other, request, "text/plain; charset=utf-8", "");
          r.set(bhttp::field::location, "/");
          r.set(bhttp::field::set_cookie, std::string(kSessionCookie) + "=" + *secret +
                                              "; Path=/; HttpOnly; SameSite=Strict");
          return r;
        }
        return Refusal(bhttp::status::forbidden, request, "Open the address mac-host printed, with its token.");
    }
    if (webSocket) {
      upgrade = true;
      // Handle discards this empty response once upgrade is true.
      return {};
    }
    if (const PageFile* file = FindPageFile(path))
      return Respond(bhttp::status::ok, request, file->ContentType, std::string(file->Body));
    return Refusal(bhttp::status::not_found, request, "Not found.");
  }

  template <class Protocol>
  void StartSession(typename Protocol::socket socket, http::Request request) {
    auto ws = std::make_shared<http::WebSocketConnection<Protocol>>(std::move(socket), PageMessageLimits());
    if (session) session->Close(http::close_notice::kReplaced.Code, http::close_notice::kReplaced.Reason);
    // Raised in the same step that closes the old session. The old socket's close handler is
    // posted, so it runs after this, finds a newer number and leaves the new session alone; the
    // front end hears of no disconnection for a replaced page.
    const unsigned mine = ++generation;
    // The two functions share ownership of the connection, so it lives at least as long as it is
    // the session.
    session = Session{[ws](std::string text) { ws->Send(std::move(text)); },
                      [ws](int code, std::string reason) { ws->Close(static_cast<std::uint16_t>(code), std::move(reason)); }};
    ws->Accept(std::move(request),
               {[this](std::string text) {
                  if (handlers.OnMessage) handlers.OnMessage(std::move(text));
                },
                [this, mine](const std::optional<http::CloseFrame>&) {
                  // Posted, so the reset is a step of its own on io and never destroys session in
                  // the middle of a call made through it.
                  asio::post(io, [this, mine] {
                    if (mine != generation || !session) return;
                    session.reset();
                    // During shutdown the page's close ends the loop before the deadline, and
                    // OnDisconnected is not called.
                    if (stopping) return io.stop();
                    if (handlers.OnDisconnected) handlers.OnDisconnected();
                  });
                }});
    // Called after session is set, so a state sent in answer already finds the new page.
    if (handlers.OnConnected) handlers.OnConnected();
  }

  // The platform's engine serves the page's files; the socket's upgrade is handed over to a
  // WebSocket here.
  void Handle(const std::shared_ptr<http::Exchange>& exchange) {
    bool upgrade = false;
    auto response = Answer(exchange->Received(), upgrade);
    if (!upgrade) return exchange->Reply(std::move(response));
    // The kind of socket is known only at run time, while TakeOver and StartSession need it as a
    // template argument; it must match what Listen opened.
    if (endpoint.Unix) return TakeOver<local>(*exchange);
    TakeOver<tcp>(*exchange);
  }

  template <class Protocol>
  void TakeOver(http::Exchange& exchange) {
    using Socket = typename Protocol::socket;
    exchange.TakeOver(std::function<void(Socket)>([this, request = exchange.Received()](Socket socket) mutable {
      // Carries the socket from the engine to the io thread, the one place where session may
      // change.
      asio::post(io, [this, socket = std::move(socket), request = std::move(request)]() mutable {
        StartSession<Protocol>(std::move(socket), std::move(request));
      });
    }));
  }

  void Listen() {
    http::ServerSettings settings;
    if (endpoint.Unix) {
      settings.UnixPath = endpoint.Path;
    } else {
      settings.Host = endpoint.Address;
      settings.Port = endpoint.Port;
    }
    // One planner's page: its files, its socket, a reload or two.
    settings.IoThreads = 1;
    settings.MaxConnections = kMaxConnections;
    settings.Limits.HeadLimit = kRequestLimit;
    settings.Limits.BodyLimit = kRequestLimit;
    engine.emplace(std::move(settings), [this](std::shared_ptr<http::Exchange> exchange) { Handle(exchange); });
    engine->Start();
  }
};

WebServer::WebServer(const WebEndpoint& endpoint, std::optional<std::string> secret, Handlers handlers)
    : impl_(std::make_unique<Impl>(endpoint, std::move(secret), std::move(handlers))) {
  try {
    // Listens before the thread exists, so a failure can leave the constructor by exception with
    // no running thread to join. An upgrade that arrives in between waits in io's queue until run
    // starts.
    impl_->Listen();
  } catch (const std::exception& e) {
    throw std::runtime_error("cannot listen for the browser: " + std::string(e.what()));
  }
  impl_->thread = std::thread([this] { impl_->io.run(); });
}

WebServer::~WebServer() {
  // The page is told the host is gone (so it stops reconnecting), within a bounded time.
  asio::steady_timer deadline(impl_->io, kStopDeadline);
  // The timer lives on this stack frame and is used by reference on the other thread; the join
  // below keeps it alive long enough. Whichever comes first, the session's close or the deadline,
  // stops io.
  asio::post(impl_->io, [this, &deadline] {
    impl_->stopping = true;
    if (!impl_->session) return impl_->io.stop();
    impl_->session->Close(http::close_notice::kHostLeft.Code, http::close_notice::kHostLeft.Reason);
    deadline.async_wait([this](boost::system::error_code) { impl_->io.stop(); });
  });
  impl_->thread.join();
  impl_->engine->Stop(std::chrono::milliseconds(0));
}

std::string WebServer::Address() const {
  if (impl_->endpoint.Unix) return "unix:" + impl_->endpoint.Path;
  const std::string& a = impl_->endpoint.Address;
  const std::string host = a.find(':') != std::string::npos ? "[" + a + "]" : a;
  return "http://" + host + ":" + std::to_string(impl_->engine->Port()) + "/";
}

void WebServer::Send(std::string text) {
  asio::post(impl_->io, [this, text = std::move(text)]() mutable {
    // Tested when the posted step runs, not when Send is called, so the text goes to whichever
    // page is connected by then.
    if (impl_->session) impl_->session->Send(std::move(text));
  });
}

void WebServer::CloseSession(int code, std::string reason) {
  asio::post(impl_->io, [this, code, reason = std::move(reason)]() mutable {
    // Only starts the close; session stays set until the socket's close handler resets it.
    if (impl_->session) impl_->session->Close(code, std::move(reason));
  });
}

}  // namespace mac::hostapp::web

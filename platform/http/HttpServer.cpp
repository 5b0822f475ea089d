#include "platform/http/HttpServer.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>

#include "platform/http/Connection.h"
#include "platform/http/EngineState.h"
#include "platform/http/IoLoop.h"
#include "platform/http/Stream.h"

namespace mac::http {

namespace {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;
using local = asio::local::stream_protocol;

// Connections being told 503 at once; past it a connection over the cap is closed unanswered.
constexpr std::size_t kMaxRefusing = 256;
// Descriptors kept for everything but connections: the listener, the loops, files, databases.
constexpr rlim_t kReservedDescriptors = 256;
// After accept fails for want of descriptors, accepting resumes after this pause.
constexpr std::chrono::milliseconds kAcceptPause{50};

IoLoop::Clock::duration SweepTick(const ServerSettings& s) {
  const auto shortest = std::min({s.HeadTimeout, s.BodyTimeout, s.IdleTimeout, s.WriteTimeout});
  return std::clamp<std::chrono::milliseconds>(shortest / 4, std::chrono::milliseconds(5),
                                               std::chrono::milliseconds(250));
}

// Raises the soft open-file limit towards what Wanted descriptors need; returns how many
// connections the limit holds.
std::size_t FitDescriptorLimit(std::size_t wanted) {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return wanted;
  const rlim_t need = static_cast<rlim_t>(wanted + kMaxRefusing) + kReservedDescriptors;
  if (limit.rlim_cur < need) {
    limit.rlim_cur = limit.rlim_max == RLIM_INFINITY ? need : std::min(need, limit.rlim_max);
    setrlimit(RLIMIT_NOFILE, &limit);
    getrlimit(RLIMIT_NOFILE, &limit);
  }
  if (limit.rlim_cur >= need) return wanted;
  const rlim_t spare = kMaxRefusing + kReservedDescriptors;
  return limit.rlim_cur > spare + 16 ? static_cast<std::size_t>(limit.rlim_cur - spare) : 16;
}

}  // namespace

struct Server::Impl {
  Impl(ServerSettings settings, Handler handler) {
    engine.Settings = std::move(settings);
    engine.Handle = std::move(handler);
    const std::size_t threads = std::max<std::size_t>(1, engine.Settings.IoThreads);
    for (std::size_t i = 0; i < threads; ++i)
      loops.push_back(std::make_unique<IoLoop>(SweepTick(engine.Settings)));
    acceptor.emplace(loops.front()->Context());
    acceptPause.emplace(loops.front()->Context());
  }

  void Bind() {
    if (Unix()) {
      BindUnix();
    } else {
      BindTcp();
    }
  }

  bool Unix() const { return !engine.Settings.UnixPath.empty(); }

  void BindTcp() {
    boost::system::error_code ec;
    const auto address = asio::ip::make_address(engine.Settings.Host == "localhost"
                                                    ? std::string("127.0.0.1")
                                                    : engine.Settings.Host,
                                                ec);
    if (ec) throw std::runtime_error("Cannot listen on " + engine.Settings.Host + ": not an address");
    const StreamEndpoint endpoint{tcp::endpoint(address, static_cast<unsigned short>(engine.Settings.Port))};
    acceptor->open(endpoint.protocol(), ec);
    if (!ec) acceptor->set_option(tcp::acceptor::reuse_address(true), ec);
    if (!ec) acceptor->bind(endpoint, ec);
    if (!ec) acceptor->listen(asio::socket_base::max_listen_connections, ec);
    if (ec)
      throw std::runtime_error("Cannot listen on " + engine.Settings.Host + ":" +
                               std::to_string(engine.Settings.Port) + ": " + ec.message());
    port = TcpEndpoint(acceptor->local_endpoint())->port();
  }

  void BindUnix() {
    const std::string& path = engine.Settings.UnixPath;
    const auto refuse = [&path](const std::string& why) {
      return std::runtime_error("Cannot listen on unix:" + path + ": " + why);
    };
    if (path.size() >= sizeof(sockaddr_un::sun_path)) throw refuse("the path is too long");
    // A socket left behind by a server that ended without cleaning up is in the way.
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode)) ::unlink(path.c_str());
    const StreamEndpoint endpoint{local::endpoint(path)};
    boost::system::error_code ec;
    acceptor->open(endpoint.protocol(), ec);
    if (!ec) acceptor->bind(endpoint, ec);
    if (ec) throw refuse(ec.message());
    socketFile = true;
    acceptor->listen(asio::socket_base::max_listen_connections, ec);
    if (ec) {
      RemoveSocketFile();
      throw refuse(ec.message());
    }
  }

  void RemoveSocketFile() {
    if (socketFile) ::unlink(engine.Settings.UnixPath.c_str());
    socketFile = false;
  }

  void Accept() {
    IoLoop& target = *loops[next++ % loops.size()];
    acceptor->async_accept(target.Context(), [this, &target](const boost::system::error_code& ec,
                                                             StreamSocket socket) {
      // A connection taken just as the listener closed is still served.
      if (!acceptor->is_open()) {
        if (!ec) Admit(target, std::move(socket));
        return;
      }
      if (ec == asio::error::operation_aborted) return;
      if (ec) {
        // Out of descriptors: accepting again at once would spin; the waiting connections
        // stay in the backlog until some close.
        if (ec == asio::error::no_descriptors || ec.value() == ENFILE || ec == asio::error::no_buffer_space) {
          acceptPause->expires_after(kAcceptPause);
          acceptPause->async_wait([this](const boost::system::error_code& waited) {
            if (!waited) Accept();
          });
          return;
        }
        Accept();
        return;
      }
      Admit(target, std::move(socket));
      Accept();
    });
  }

  void Admit(IoLoop& target, StreamSocket socket) {
    boost::system::error_code ignored;
    if (!Unix()) socket.set_option(tcp::no_delay(true), ignored);
    bool refused = false;
    if (engine.Open.fetch_add(1) >= cap) {
      engine.Open.fetch_sub(1);
      if (engine.Refusing.fetch_add(1) >= kMaxRefusing) {
        engine.Refusing.fetch_sub(1);
        return;  // the socket closes unanswered
      }
      refused = true;
    }
    asio::post(target.Context(), [this, &target, refused, socket = std::move(socket)]() mutable {
      std::make_shared<Connection>(target, std::move(socket), engine, refused)->Start();
    });
  }

  // Closing a listener resets the connections still in its backlog, whose clients may have
  // sent a request already (a proxy would see a reset it cannot retry): those are taken and
  // served first.
  void CloseListener() {
    boost::system::error_code ec;
    acceptor->cancel(ec);
    acceptPause->cancel();
    acceptor->non_blocking(true, ec);
    while (!ec) {
      IoLoop& target = *loops[next++ % loops.size()];
      StreamSocket socket(target.Context());
      acceptor->accept(socket, ec);
      if (!ec) Admit(target, std::move(socket));
    }
    acceptor->close(ec);
  }

  std::size_t Connections() const { return engine.Open.load() + engine.Refusing.load(); }

  bool WaitForConnections(std::chrono::milliseconds within) const {
    const auto until = std::chrono::steady_clock::now() + within;
    while (Connections() > 0) {
      if (std::chrono::steady_clock::now() >= until) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
  }

  EngineState engine;
  std::vector<std::unique_ptr<IoLoop>> loops;
  std::optional<StreamAcceptor> acceptor;
  std::optional<asio::steady_timer> acceptPause;
  std::size_t next = 0;
  std::size_t cap = 0;
  int port = 0;
  bool socketFile = false;  // the Unix socket's file was made here
  bool running = false;
};

Server::Server(ServerSettings settings, Handler handler)
    : impl_(std::make_unique<Impl>(std::move(settings), std::move(handler))) {}

Server::~Server() { Stop(std::chrono::milliseconds(0)); }

int Server::Start() {
  impl_->cap = FitDescriptorLimit(impl_->engine.Settings.MaxConnections);
  if (impl_->cap < impl_->engine.Settings.MaxConnections && impl_->engine.Settings.Log)
    impl_->engine.Settings.Log("the open-file limit holds " + std::to_string(impl_->cap) +
                               " connections, not " +
                               std::to_string(impl_->engine.Settings.MaxConnections));
  impl_->Bind();
  impl_->Accept();
  for (auto& loop : impl_->loops) loop->StartThread();
  impl_->running = true;
  return impl_->port;
}

void Server::Stop(std::chrono::milliseconds grace) {
  if (!impl_->running) return;
  impl_->running = false;
  impl_->engine.Stopping = true;
  asio::post(impl_->loops.front()->Context(), [impl = impl_.get()] { impl->CloseListener(); });
  for (auto& loop : impl_->loops) loop->ForEach([](Connection& c) { c.FinishAndClose(); });
  if (!impl_->WaitForConnections(grace)) {
    for (auto& loop : impl_->loops) loop->ForEach([](Connection& c) { c.Close(); });
    // Closed connections end as soon as their loop has seen their reads cancelled; one whose
    // request a handler still holds ends when the handler lets it go.
    impl_->WaitForConnections(std::chrono::milliseconds(500));
  }
  for (auto& loop : impl_->loops) loop->StopThread();
  impl_->RemoveSocketFile();
}

int Server::Port() const { return impl_->port; }

std::size_t Server::OpenConnections() const { return impl_->Connections(); }

std::size_t Server::ConnectionCap() const { return impl_->cap; }

}  // namespace mac::http

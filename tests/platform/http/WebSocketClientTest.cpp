// The client's end of the platform's WebSocket against real loopback servers, over TCP and over
// a Unix socket: messages both ways in order (those queued before it opened too), close frames
// with their codes in both directions, a message over its limit, a server that vanishes or is
// not there, and the handlers let go of once the connection has ended.
#include "platform/http/WebSocket.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <future>
#include <mutex>
#include <thread>
#include <type_traits>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <boost/beast/websocket.hpp>

#include "tests/platform/http/EchoServer.h"
#include "platform/http/UnixRelay.h"

namespace mac::http {
namespace {

namespace asio = boost::asio;
namespace websocket = boost::beast::websocket;

using tcp = asio::ip::tcp;
using local = asio::local::stream_protocol;
using tests::EchoServer;

constexpr auto kPatience = std::chrono::seconds(10);

// What the client's handlers saw, waited for from the test's thread.
class Seen {
public:
  template <class Connection>
  typename Connection::Handlers Handlers() {
    return {[this](std::string text) {
              std::lock_guard lock(mutex_);
              texts_.push_back(std::move(text));
              changed_.notify_all();
            },
            [this](std::optional<CloseFrame> peerClose) {
              std::lock_guard lock(mutex_);
              closed_ = true;
              peerClose_ = std::move(peerClose);
              changed_.notify_all();
            }};
  }
  // The next text, or "(none)" when none came in time.
  std::string NextText() {
    std::unique_lock lock(mutex_);
    if (!changed_.wait_for(lock, kPatience, [&] { return !texts_.empty(); })) return "(none)";
    std::string text = std::move(texts_.front());
    texts_.pop_front();
    return text;
  }
  bool WaitClosed() {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, kPatience, [&] { return closed_; });
  }
  // Texts not taken yet; all of them came before the close.
  std::size_t Unread() {
    std::lock_guard lock(mutex_);
    return texts_.size();
  }
  std::optional<CloseFrame> PeerClose() {
    std::lock_guard lock(mutex_);
    return peerClose_;
  }

private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::string> texts_;
  bool closed_ = false;
  std::optional<CloseFrame> peerClose_;
};

// The client's event loop on a thread of its own.
struct ClientLoop {
  asio::io_context io;
  asio::executor_work_guard<asio::io_context::executor_type> work = asio::make_work_guard(io);
  std::thread thread{[this] { io.run(); }};
  ~ClientLoop() {
    work.reset();
    io.stop();
    thread.join();
  }
};

// The close frame as code and reason, or "none".
std::string Described(const std::optional<CloseFrame>& frame) {
  return frame ? std::to_string(frame->Code) + " " + frame->Reason : "none";
}

// A client on its own event loop against the echoing server of the platform's engine.
template <class Protocol>
class WebSocketClientOver : public ::testing::Test {
protected:
  using Connection = WebSocketConnection<Protocol>;

  std::shared_ptr<Connection> Connect(const typename Protocol::endpoint& to, typename Connection::Handlers handlers,
                                      WebSocketLimits limits = {}) {
    auto ws = std::make_shared<Connection>(typename Protocol::socket(loop.io), limits);
    ws->Connect(to, {"127.0.0.1", "/ws", "", std::chrono::seconds(5)}, std::move(handlers));
    return ws;
  }
  std::shared_ptr<Connection> ConnectToEcho(WebSocketLimits limits = {}) {
    return Connect(server.Endpoint(), seen.Handlers<Connection>(), limits);
  }
  // How the client's close frame reached the server, once the server's end has closed.
  std::string ServerHeard() {
    if (serverClosed.wait_for(kPatience) != std::future_status::ready) return "(not closed)";
    return Described(serverClosed.get());
  }
  std::string ClientHeard() { return seen.WaitClosed() ? Described(seen.PeerClose()) : "(not closed)"; }

  EchoServer<Protocol> server;
  std::future<std::optional<CloseFrame>> serverClosed = server.Closed();
  ClientLoop loop;
  Seen seen;
};
using Transports = ::testing::Types<tcp, local>;
TYPED_TEST_SUITE(WebSocketClientOver, Transports);

TYPED_TEST(WebSocketClientOver, CarriesMessagesBothWaysInOrderAndHearsTheServersClose) {
  auto ws = this->ConnectToEcho();
  // Sent at once: queued until the handshake is done.
  for (const char* text : {"um", "dois", "três"}) ws->Send(text);
  EXPECT_EQ(this->seen.NextText(), "echo: um");
  EXPECT_EQ(this->seen.NextText(), "echo: dois");
  EXPECT_EQ(this->seen.NextText(), "echo: três");
  ws->Send("bye");
  EXPECT_EQ(this->ClientHeard(), "4001 Até logo");
  EXPECT_EQ(this->ServerHeard(), "none") << "the server closed first";
}

// The client's close goes out after what it queued, and the server reads its code and reason.
TYPED_TEST(WebSocketClientOver, ClosesWithItsOwnCodeAfterWhatItQueued) {
  auto ws = this->ConnectToEcho();
  ws->Send("último");
  ws->Close(4100, "A sessão terminou");
  EXPECT_EQ(this->ServerHeard(), "4100 A sessão terminou");
  EXPECT_EQ(this->ClientHeard(), "none") << "the answer to its own close is not the server's word";
}

// A message of the limit's size is read; a larger one is not: the client closes with the code
// and reason it was given for that, and the server hears them.
TYPED_TEST(WebSocketClientOver, AMessageOverTheLimitClosesWithTheGivenCode) {
  auto ws = this->ConnectToEcho({1024, {4900, "Mensagem grande demais"}});
  ws->Send(std::string(1024 - 6, 'a'));  // answered as "echo: " and the text
  EXPECT_EQ(this->seen.NextText().size(), 1024u);
  ws->Send(std::string(1024 - 5, 'b'));
  EXPECT_EQ(this->ServerHeard(), "4900 Mensagem grande demais");
  EXPECT_EQ(this->ClientHeard(), "none");
  EXPECT_EQ(this->seen.Unread(), 0u) << "nothing of the large message reaches the handler";
}

// A server that accepts, sends one message and drops the connection without a close frame.
template <class Protocol>
class VanishingServer {
public:
  VanishingServer() : acceptor_(io_) {
    if constexpr (std::is_same_v<Protocol, tcp>) {
      acceptor_ = tcp::acceptor(io_, {asio::ip::make_address("127.0.0.1"), 0});
    } else {
      char pattern[] = "/tmp/mac-ws-client.XXXXXX";
      if (mkdtemp(pattern)) dir_ = pattern;
      acceptor_ = local::acceptor(io_, local::endpoint(dir_ + "/ws.sock"));
    }
    thread_ = std::thread([this] {
      websocket::stream<typename Protocol::socket> ws(acceptor_.accept());
      ws.accept();
      ws.write(asio::buffer(std::string("olá")));
      ws.next_layer().close();
    });
  }
  ~VanishingServer() {
    thread_.join();
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
  }
  typename Protocol::endpoint Endpoint() const { return acceptor_.local_endpoint(); }

private:
  asio::io_context io_;
  typename Protocol::acceptor acceptor_;
  std::string dir_;
  std::thread thread_;
};

TYPED_TEST(WebSocketClientOver, AServerThatVanishesEndsTheConnectionWithoutAPeerClose) {
  VanishingServer<TypeParam> vanishing;
  auto ws = this->Connect(vanishing.Endpoint(), this->seen.template Handlers<typename TestFixture::Connection>());
  EXPECT_EQ(this->seen.NextText(), "olá");
  EXPECT_EQ(this->ClientHeard(), "none");
}

// The handlers hold what the user of the connection gave them (here a token); once the
// connection has ended that is let go of, though the connection itself is still held.
TYPED_TEST(WebSocketClientOver, LetsGoOfItsHandlersWhenTheConnectionEnds) {
  auto token = std::make_shared<int>(0);
  const std::weak_ptr<int> watched = token;
  auto handlers = this->seen.template Handlers<typename TestFixture::Connection>();
  handlers.OnText = [token, onText = std::move(handlers.OnText)](std::string text) { onText(std::move(text)); };
  token.reset();
  auto ws = this->Connect(this->server.Endpoint(), std::move(handlers));
  ws->Send("um");
  EXPECT_EQ(this->seen.NextText(), "echo: um");
  EXPECT_FALSE(watched.expired()) << "held while the connection is open";
  ws->Send("bye");
  EXPECT_EQ(this->ClientHeard(), "4001 Até logo");
  EXPECT_TRUE(watched.expired());
  EXPECT_EQ(this->ServerHeard(), "none");
}

// The relay reaches a server on a Unix socket as a page of http://localhost would.
TEST(UnixRelay, PassesARequestAndAWebSocketOnToTheSocketsServer) {
  EchoServer<local> server;
  ClientLoop loop;
  std::promise<std::optional<Response>> answer;
  Request request{Verb::get, "/", 11};
  request.set(Field::host, "localhost");
  asio::post(loop.io, [&] {
    RelayRequest(loop.io, server.Endpoint().path(), request,
                 [&](std::optional<Response> r) { answer.set_value(std::move(r)); });
  });
  auto relayed = answer.get_future();
  ASSERT_EQ(relayed.wait_for(kPatience), std::future_status::ready);
  const auto response = relayed.get();
  ASSERT_TRUE(response);
  EXPECT_EQ(response->result(), Status::ok);
  EXPECT_EQ(response->body(), "plain\n");

  Seen seen;
  auto serverClosed = server.Closed();
  auto ws = RelayWebSocket(loop.io, server.Endpoint().path(), "/ws", seen.Handlers<UnixWebSocket>());
  ws->Send("um");
  EXPECT_EQ(seen.NextText(), "echo: um");
  ws->Close(1000, "");
  ASSERT_EQ(serverClosed.wait_for(kPatience), std::future_status::ready);
  EXPECT_EQ(Described(serverClosed.get()), "1000 ");
}

TEST(UnixRelay, NoServerThereGivesNoAnswerAndEndsTheWebSocket) {
  ClientLoop loop;
  Seen seen;
  auto ws = RelayWebSocket(loop.io, "/nonexistent/mac-ws.sock", "/ws", seen.Handlers<UnixWebSocket>());
  ws->Send("perdida");
  ASSERT_TRUE(seen.WaitClosed());
  EXPECT_EQ(Described(seen.PeerClose()), "none");

  std::promise<std::optional<Response>> answer;
  asio::post(loop.io, [&] {
    RelayRequest(loop.io, "/nonexistent/mac-ws.sock", Request{Verb::get, "/", 11},
                 [&](std::optional<Response> r) { answer.set_value(std::move(r)); });
  });
  auto relayed = answer.get_future();
  ASSERT_EQ(relayed.wait_for(kPatience), std::future_status::ready);
  EXPECT_FALSE(relayed.get());
}

}  // namespace
}  // namespace mac::http

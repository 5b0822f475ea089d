// A WebSocket taken over from the HTTP engine over TCP and over a Unix socket, against Beast's
// own client: messages both ways in order, the close code and reason the server gives, the peer
// going away, a takeover as the wrong kind of socket, and the Origin rule.
#include "platform/http/WebSocket.h"

#include <gtest/gtest.h>

#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/websocket.hpp>

#include "tests/platform/http/EchoServer.h"

namespace mac::http {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = boost::beast::websocket;

using tcp = asio::ip::tcp;
using local = asio::local::stream_protocol;
using tests::EchoServer;

template <class Protocol>
struct Client {
  asio::io_context io;
  websocket::stream<beast::basic_stream<Protocol>> ws{io};

  explicit Client(const typename Protocol::endpoint& endpoint) {
    beast::get_lowest_layer(ws).connect(endpoint);
    beast::get_lowest_layer(ws).expires_after(std::chrono::seconds(5));
  }
  std::string Read() {
    beast::flat_buffer buffer;
    ws.read(buffer);
    return beast::buffers_to_string(buffer.data());
  }
};

// Each case over TCP and over a Unix-domain socket.
template <class Protocol>
class WebSocketOver : public ::testing::Test {};
using Transports = ::testing::Types<tcp, local>;
TYPED_TEST_SUITE(WebSocketOver, Transports);

TYPED_TEST(WebSocketOver, CarriesMessagesBothWaysInOrderAndClosesWithTheServersReason) {
  EchoServer<TypeParam> server;
  auto closed = server.Closed();
  Client<TypeParam> client(server.Endpoint());
  client.ws.handshake("127.0.0.1", "/ws");
  for (const char* text : {"um", "dois", "três"}) client.ws.write(asio::buffer(std::string(text)));
  EXPECT_EQ(client.Read(), "echo: um");
  EXPECT_EQ(client.Read(), "echo: dois");
  EXPECT_EQ(client.Read(), "echo: três");
  client.ws.write(asio::buffer(std::string("bye")));
  beast::flat_buffer buffer;
  beast::error_code ec;
  client.ws.read(buffer, ec);
  EXPECT_EQ(ec, websocket::error::closed);
  EXPECT_EQ(client.ws.reason().code, 4001);
  EXPECT_EQ(client.ws.reason().reason, "Até logo");
  ASSERT_EQ(closed.wait_for(std::chrono::seconds(5)), std::future_status::ready);
  EXPECT_FALSE(closed.get()) << "the server closed first";
}

// The limit is 64 KiB by default: a message of that size is read, a larger one closes the
// connection with a code and a text that say so.
TYPED_TEST(WebSocketOver, AMessageOverTheLimitClosesWithACodeThatSaysSo) {
  EchoServer<TypeParam> server;
  auto closed = server.Closed();
  Client<TypeParam> client(server.Endpoint());
  client.ws.handshake("127.0.0.1", "/ws");
  client.ws.write(asio::buffer(std::string(64 * 1024, 'a')));
  EXPECT_EQ(client.Read().size(), 6u + 64 * 1024);
  client.ws.write(asio::buffer(std::string(64 * 1024 + 1, 'b')));
  beast::flat_buffer buffer;
  beast::error_code ec;
  client.ws.read(buffer, ec);
  EXPECT_EQ(ec, websocket::error::closed);
  EXPECT_EQ(client.ws.reason().code, 4002);
  EXPECT_EQ(client.ws.reason().reason,
            "A página enviou uma mensagem maior que o limite e foi desconectada. A sessão continua: recarregue a página.");
  EXPECT_EQ(closed.wait_for(std::chrono::seconds(5)), std::future_status::ready);
}

TYPED_TEST(WebSocketOver, APeerThatGoesAwayEndsTheConnection) {
  EchoServer<TypeParam> server;
  auto closed = server.Closed();
  {
    Client<TypeParam> client(server.Endpoint());
    client.ws.handshake("127.0.0.1", "/ws");
    beast::get_lowest_layer(client.ws).close();
  }
  EXPECT_EQ(closed.wait_for(std::chrono::seconds(5)), std::future_status::ready);
}

// A handler that takes a connection over as a socket of the other kind gets none: the client
// sees the connection close rather than a socket read as what it is not.
TEST(WebSocket, TakenOverAsTheWrongKindTheConnectionCloses) {
  EchoServer<local, tcp> server;
  Client<local> client(server.Endpoint());
  beast::error_code ec;
  client.ws.handshake("127.0.0.1", "/ws", ec);
  EXPECT_TRUE(ec) << "no handshake on a connection nobody took";
  EXPECT_NE(server.Closed().wait_for(std::chrono::milliseconds(200)), std::future_status::ready);
}

TEST(WebSocket, TheOriginMustNameTheHostOverTheListenersScheme) {
  struct Case {
    const char* Origin;
    const char* Host;
    const char* Scheme;
    bool Matches;
  };
  const Case cases[] = {
      {"http://127.0.0.1:8080", "127.0.0.1:8080", "http", true},
      {"https://Planner.Example", "planner.example", "https", true},
      {"HTTP://planner.example", "planner.example", "http", true},
      {"https://127.0.0.1:8080", "127.0.0.1:8080", "http", false},
      {"http://planner.example", "planner.example", "https", false},
      {"http://planner.example/path", "planner.example", "http", true},
      {"http://planner.example:81", "planner.example", "http", false},
      {"http://evil.example", "planner.example", "http", false},
      {"planner.example", "planner.example", "http", false},
      {"", "planner.example", "http", false},
      {"http://planner.example", "", "http", false},
  };
  for (const Case& c : cases) {
    Request r{Verb::get, "/ws", 11};
    if (*c.Origin) r.set(Field::origin, c.Origin);
    if (*c.Host) r.set(Field::host, c.Host);
    EXPECT_EQ(OriginMatchesHost(r, c.Scheme), c.Matches) << c.Origin << " / " << c.Host << " over " << c.Scheme;
  }
}

}  // namespace
}  // namespace mac::http

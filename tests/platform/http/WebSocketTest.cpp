// A WebSocket taken over from the HTTP engine, against Beast's own client: messages both ways
// in order, the close code and reason the server gives, the peer going away, and the Origin
// rule.
#include "platform/http/WebSocket.h"

#include <gtest/gtest.h>

#include <future>

#include <boost/asio/connect.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/websocket.hpp>

#include "platform/http/HttpServer.h"

namespace mac::http {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = boost::beast::websocket;

// Answers "echo: TEXT" to each message; closes with 4001 on "bye".
class EchoServer {
public:
  EchoServer()
      : server_({}, [this](std::shared_ptr<Exchange> exchange) {
          if (!IsWebSocketUpgrade(exchange->Received()))
            return exchange->Reply(MakeResponse(Status::ok, "text/plain", "plain\n"));
          exchange->TakeOver([this, request = exchange->Received()](asio::ip::tcp::socket socket) mutable {
            auto ws = std::make_shared<TcpWebSocket>(std::move(socket));
            ws->Accept(std::move(request), {[ws](std::string text) {
                                              if (text == "bye") return ws->Close(4001, "Até logo");
                                              ws->Send("echo: " + text);
                                            },
                                            [this] { closed_.set_value(); }});
          });
        }) {
    port_ = server_.Start();
  }
  ~EchoServer() { server_.Stop(std::chrono::milliseconds(0)); }
  int Port() const { return port_; }
  std::future<void> Closed() { return closed_.get_future(); }

private:
  Server server_;
  int port_ = 0;
  std::promise<void> closed_;
};

struct Client {
  asio::io_context io;
  websocket::stream<beast::tcp_stream> ws{io};

  explicit Client(int port) {
    asio::ip::tcp::resolver resolver(io);
    beast::get_lowest_layer(ws).connect(resolver.resolve("127.0.0.1", std::to_string(port)));
    beast::get_lowest_layer(ws).expires_after(std::chrono::seconds(5));
  }
  std::string Read() {
    beast::flat_buffer buffer;
    ws.read(buffer);
    return beast::buffers_to_string(buffer.data());
  }
};

TEST(WebSocket, CarriesMessagesBothWaysInOrderAndClosesWithTheServersReason) {
  EchoServer server;
  auto closed = server.Closed();
  Client client(server.Port());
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
  EXPECT_EQ(closed.wait_for(std::chrono::seconds(5)), std::future_status::ready);
}

TEST(WebSocket, APeerThatGoesAwayEndsTheConnection) {
  EchoServer server;
  auto closed = server.Closed();
  {
    Client client(server.Port());
    client.ws.handshake("127.0.0.1", "/ws");
    beast::get_lowest_layer(client.ws).close();
  }
  EXPECT_EQ(closed.wait_for(std::chrono::seconds(5)), std::future_status::ready);
}

TEST(WebSocket, TheOriginMustNameTheHost) {
  struct Case {
    const char* Origin;
    const char* Host;
    bool Matches;
  };
  const Case cases[] = {
      {"http://127.0.0.1:8080", "127.0.0.1:8080", true},
      {"https://Planner.Example", "planner.example", true},
      {"http://planner.example/path", "planner.example", true},
      {"http://planner.example:81", "planner.example", false},
      {"http://evil.example", "planner.example", false},
      {"planner.example", "planner.example", false},
      {"", "planner.example", false},
      {"http://planner.example", "", false},
  };
  for (const Case& c : cases) {
    Request r{Verb::get, "/ws", 11};
    if (*c.Origin) r.set(Field::origin, c.Origin);
    if (*c.Host) r.set(Field::host, c.Host);
    EXPECT_EQ(OriginMatchesHost(r), c.Matches) << c.Origin << " / " << c.Host;
  }
}

}  // namespace
}  // namespace mac::http

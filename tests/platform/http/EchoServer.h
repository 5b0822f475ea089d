#pragma once
// A server of the platform's HTTP engine whose WebSockets echo, for the tests of both ends.
#include <stdlib.h>

#include <filesystem>
#include <future>
#include <optional>
#include <string>
#include <type_traits>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/local/stream_protocol.hpp>

#include "platform/http/HttpServer.h"
#include "platform/http/WebSocket.h"

namespace mac::http::tests {

// Answers "echo: TEXT" to each message; closes with 4001 on "bye"; tells how the peer closed. Listens over Protocol and
// takes its WebSockets over as Taken (the same kind, but for the case of the wrong one).
template <class Protocol, class Taken = Protocol>
class EchoServer {
public:
  EchoServer()
      : server_(Settings(), [this](std::shared_ptr<Exchange> exchange) {
          if (!IsWebSocketUpgrade(exchange->Received()))
            return exchange->Reply(MakeResponse(Status::ok, "text/plain", "plain\n"));
          using Socket = typename Taken::socket;
          exchange->TakeOver(std::function<void(Socket)>([this, request = exchange->Received()](Socket socket) mutable {
            auto ws = std::make_shared<WebSocketConnection<Taken>>(std::move(socket));
            ws->Accept(std::move(request), {[ws](std::string text) {
                                              if (text == "bye") return ws->Close(4001, "Até logo");
                                              ws->Send("echo: " + text);
                                            },
                                            [this](std::optional<CloseFrame> peerClose) {
                                              closed_.set_value(std::move(peerClose));
                                            }});
          }));
        }) {
    port_ = server_.Start();
  }
  ~EchoServer() {
    server_.Stop(std::chrono::milliseconds(0));
    std::filesystem::remove_all(dir_);
  }
  typename Protocol::endpoint Endpoint() const {
    if constexpr (std::is_same_v<Protocol, boost::asio::ip::tcp>) {
      return {boost::asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port_)};
    } else {
      return typename Protocol::endpoint(dir_ + "/ws.sock");
    }
  }
  std::future<std::optional<CloseFrame>> Closed() { return closed_.get_future(); }

private:
  ServerSettings Settings() {
    ServerSettings s;
    if constexpr (std::is_same_v<Protocol, boost::asio::local::stream_protocol>) {
      char pattern[] = "/tmp/mac-ws.XXXXXX";
      if (mkdtemp(pattern)) dir_ = pattern;
      s.UnixPath = dir_ + "/ws.sock";
    }
    return s;
  }

  std::string dir_;
  Server server_;
  int port_ = 0;
  std::promise<std::optional<CloseFrame>> closed_;
};

}  // namespace mac::http::tests


#pragma once
// One request handed to the handler, waiting for its answer. The handler is called on an event
// loop thread and must return at once; it may keep the exchange and answer it later from any
// thread (a worker, once the slow part is done). Answers go out in the order of the requests of
// a connection, which reads its next request only once the answer before it is written.
#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/local/stream_protocol.hpp>

#include "platform/http/HttpMessage.h"

namespace mac::http {

class Connection;

// On a Unix socket the address is "unix" and the ports are 0.
struct Peer {
  std::string Address;
  unsigned short Port = 0;
  unsigned short LocalPort = 0;
};

class Exchange {
public:
  Exchange(std::shared_ptr<Connection> connection, Request request, const Peer& peer);
  // Unanswered, the exchange drops its connection: the client sees the connection close.
  ~Exchange();
  Exchange(const Exchange&) = delete;
  Exchange& operator=(const Exchange&) = delete;

  Request& Received() { return request_; }
  const Request& Received() const { return request_; }
  const Peer& From() const { return peer_; }

  // The first call wins; later ones are ignored. The engine sets the version, the framing and
  // whether the connection stays open (Response::keep_alive(false) closes it after the answer).
  void Reply(Response response);
  // Closes the connection without an answer.
  void Drop();
  // For a request that turns the connection into another protocol (a WebSocket): instead of
  // an answer, the connection leaves the engine (its deadlines, its count against the cap) and
  // `take` receives its socket on the connection's loop thread. A client that asks to switch
  // waits for the switch before it sends more, so no byte is left behind in the engine.
  // The socket is of the kind the server listens on (ServerSettings::UnixPath); taken as the
  // other kind, the connection closes and `take` is not called.
  void TakeOver(std::function<void(boost::asio::ip::tcp::socket)> take);
  void TakeOver(std::function<void(boost::asio::local::stream_protocol::socket)> take);

private:
  std::shared_ptr<Connection> connection_;
  Request request_;
  const Peer& peer_;
  std::atomic<bool> answered_{false};
};

using Handler = std::function<void(std::shared_ptr<Exchange>)>;

}  // namespace mac::http

#pragma once
// WebSocket connections on Beast, both ends of them: a server built on this library hands a
// request that asks to become a WebSocket over with its socket (Exchange::TakeOver) and accepts
// it; a client connects to a server's socket. Either way the connection then reads text
// messages, writes queued ones in order and closes with a code and a reason once what was queued
// is out. Every call may come from any thread, before the connection is open too (what is queued
// then waits for it): the work runs on the connection's own executor.
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <boost/asio/local/stream_protocol.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/basic_stream.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/websocket/stream.hpp>

#include "platform/http/CloseCodes.h"
#include "platform/http/HttpMessage.h"

namespace mac::http {

// Whether the request asks to become a WebSocket (an Upgrade: websocket GET).
bool IsWebSocketUpgrade(const Request& request);

// Whether the request's Origin names the host it was sent to, over the listener's own scheme
// ("http" on a plain listener): a page of another site, or of the same name over another
// scheme, may not open the socket.
bool OriginMatchesHost(const Request& request, std::string_view scheme);

// A message from the peer over MaxMessageBytes is not read further: the connection closes with
// TooLarge's code and reason (the page says what happened), not the protocol's bare 1009.
struct WebSocketLimits {
  std::size_t MaxMessageBytes = 64 * 1024;
  CloseNotice TooLarge = close_notice::kMessageTooLarge;
};

// The close frame the peer sent; Code is 0 when the frame carried none.
struct CloseFrame {
  std::uint16_t Code = 0;
  std::string Reason;
};

// What a client asks for in its handshake, and how long connecting and the handshake may take.
struct ClientHandshake {
  std::string Host;
  std::string Target;
  std::string Origin;  // no Origin header when empty
  std::chrono::milliseconds Deadline{30000};
};

// One WebSocket connection over a stream of Protocol (TCP or a Unix socket).
template <class Protocol>
class WebSocketConnection : public std::enable_shared_from_this<WebSocketConnection<Protocol>> {
public:
  using Socket = boost::asio::basic_stream_socket<Protocol>;

  // Both are let go of when the connection ends, so that what they hold (the connection itself,
  // to answer on it) does not outlive it.
  struct Handlers {
    std::function<void(std::string text)> OnText;  // each text message received
    // Once, however the connection ends: the peer's close frame when the peer closed first;
    // nullopt when this side closed, or the connection broke or never opened.
    std::function<void(std::optional<CloseFrame> peerClose)> OnClosed;
  };

  // A server's socket taken over from the engine, or a client's socket not yet connected.
  WebSocketConnection(Socket socket, WebSocketLimits limits = {});

  // The server's end: completes the handshake for the upgrade request, then reads messages
  // until the peer or Close ends the connection.
  void Accept(Request request, Handlers handlers);
  // The client's end: connects to the peer and asks for the WebSocket, then the same.
  void Connect(typename Protocol::endpoint peer, ClientHandshake handshake, Handlers handlers);
  // Queues a text message; messages go out in the order they were queued.
  void Send(std::string text);
  // Closes with that code and reason once the queued messages have gone out.
  void Close(std::uint16_t code, std::string reason);

private:
  void Opened(boost::beast::error_code ec);
  void Read();
  void RefuseTooLarge();
  void WriteNext();
  void Finish(std::optional<CloseFrame> peerClose);

  boost::beast::websocket::stream<boost::beast::basic_stream<Protocol>> ws_;
  boost::beast::flat_buffer buffer_;
  WebSocketLimits limits_;
  Handlers handlers_;
  std::deque<std::string> queue_;
  bool writing_ = false;
  bool open_ = false;
  bool finished_ = false;
  bool closeAfterWrites_ = false;
  bool closeSent_ = false;
  boost::beast::websocket::close_reason closeReason_;
};

using TcpWebSocket = WebSocketConnection<boost::asio::ip::tcp>;
using UnixWebSocket = WebSocketConnection<boost::asio::local::stream_protocol>;

}  // namespace mac::http

#pragma once
// WebSocket connections on Beast, for any server built on this library: a request that asks
// to become a WebSocket is handed over with its socket (Exchange::TakeOver); the connection
// then reads text messages and writes queued ones. Every call may come from any thread: the work runs on the
// connection's own executor.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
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

// One WebSocket connection over a stream of Protocol (TCP or a Unix socket).
template <class Protocol>
class WebSocketConnection : public std::enable_shared_from_this<WebSocketConnection<Protocol>> {
public:
  using Socket = boost::asio::basic_stream_socket<Protocol>;

  struct Handlers {
    std::function<void(std::string text)> OnText;  // each text message received
    std::function<void()> OnClosed;                // once, however the connection ends
  };

  WebSocketConnection(Socket socket, WebSocketLimits limits = {});

  // Completes the handshake for the upgrade request, then reads messages until the peer or
  // Close ends the connection.
  void Accept(Request request, Handlers handlers);
  // Queues a text message; messages go out in the order they were queued.
  void Send(std::string text);
  // Closes with that code and reason once the queued messages have gone out.
  void Close(std::uint16_t code, std::string reason);

private:
  void Read();
  void RefuseTooLarge();
  void WriteNext();
  void Finish();

  boost::beast::websocket::stream<boost::beast::basic_stream<Protocol>> ws_;
  boost::beast::flat_buffer buffer_;
  WebSocketLimits limits_;
  Handlers handlers_;
  std::deque<std::string> queue_;
  bool writing_ = false;
  bool open_ = false;
  bool finished_ = false;
  bool closeAfterWrites_ = false;
  boost::beast::websocket::close_reason closeReason_;
};

using TcpWebSocket = WebSocketConnection<boost::asio::ip::tcp>;
using UnixWebSocket = WebSocketConnection<boost::asio::local::stream_protocol>;

}  // namespace mac::http

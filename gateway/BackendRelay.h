#pragma once
// The gateway's side of a session's `mac-host --web` socket: page requests passed on one at a
// time, and a WebSocket client that carries the browser's messages both ways.
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <boost/asio/io_context.hpp>
#include <boost/asio/local/stream_protocol.hpp>
#include <boost/beast/core/basic_stream.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/websocket/stream.hpp>

#include "gateway/HttpTypes.h"

namespace mac::gateway {

// Sends the request to the socket and gives its answer, or nullopt when the socket does not
// answer in time. `done` runs on the io_context's thread.
void RelayRequest(boost::asio::io_context& io, const std::filesystem::path& socket, Request request,
                  std::function<void(std::optional<Response>)> done);

// A WebSocket to the session's process. Messages sent before it is open wait for it.
class BackendSocket : public std::enable_shared_from_this<BackendSocket> {
public:
  struct Handlers {
    std::function<void(std::string text)> OnText;
    // Once, however it ends: the close frame's code and reason when the process sent one,
    // nullopt when the connection broke or never opened.
    std::function<void(std::optional<boost::beast::websocket::close_reason>)> OnClosed;
  };

  BackendSocket(boost::asio::io_context& io, std::filesystem::path socket);
  void Open(Handlers handlers);
  void Send(std::string text);
  // A normal close, once the queued messages are out.
  void Close();

private:
  void Read();
  void WriteNext();
  void Finish(std::optional<boost::beast::websocket::close_reason> reason);

  std::filesystem::path socket_;
  boost::beast::websocket::stream<boost::beast::basic_stream<boost::asio::local::stream_protocol>> ws_;
  boost::beast::flat_buffer buffer_;
  Handlers handlers_;
  std::deque<std::string> queue_;
  bool open_ = false, writing_ = false, closing_ = false, finished_ = false;
};

}  // namespace mac::gateway

#pragma once
// The gateway's side of a session's `mac-host --web` socket: page requests passed on one at a
// time, and a WebSocket client that carries the browser's messages both ways.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <boost/asio/io_context.hpp>
#include <boost/asio/local/stream_protocol.hpp>
#include <boost/beast/core/basic_stream.hpp>

#include "gateway/HttpTypes.h"
#include "gateway/MessageSocket.h"

namespace mac::gateway {

// Sends the request to the socket and gives its answer, or nullopt when the socket does not
// answer in time. `done` runs on the io_context's thread.
void RelayRequest(boost::asio::io_context& io, const std::filesystem::path& socket, Request request,
                  std::function<void(std::optional<Response>)> done);

// A WebSocket to the session's process; it opens in the background.
using BackendSocket = MessageSocket<boost::beast::basic_stream<boost::asio::local::stream_protocol>>;
std::shared_ptr<BackendSocket> OpenBackendSocket(boost::asio::io_context& io, const std::filesystem::path& socket,
                                                 BackendSocket::Handlers handlers);

}  // namespace mac::gateway

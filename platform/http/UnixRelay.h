#pragma once
// Passing a client's requests and WebSocket on to a server behind a Unix socket that only the
// relay can reach (a session's `mac-host --web` behind the gateway): requests one at a time, each
// on a connection of its own, and a WebSocket client that carries messages both ways.
//
// This is the engine's only client side, and it stays on Unix sockets: the calls to the
// application server go through the RPC client instead, over TCP and TLS.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <boost/asio/io_context.hpp>

#include "platform/http/HttpMessage.h"
#include "platform/http/WebSocket.h"

namespace mac::http {

// Sends the request to the socket and gives its answer, or nullopt when the socket does not
// answer in time or answers more than 16 MiB. `done` runs on the io_context's thread.
void RelayRequest(boost::asio::io_context& io, const std::filesystem::path& socket, Request request,
                  std::function<void(std::optional<Response>)> done);

// A WebSocket to the socket's server at `target`, opened in the background as a page of
// http://localhost (such a server checks the Origin against the Host it is sent); a message of
// the server's may be as large as an answer.
std::shared_ptr<UnixWebSocket> RelayWebSocket(boost::asio::io_context& io, const std::filesystem::path& socket,
                                              std::string target, UnixWebSocket::Handlers handlers);

}  // namespace mac::http

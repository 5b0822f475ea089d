#pragma once
// The stream sockets the engine serves, TCP or Unix-domain, under one type, so that one
// connection's code reads and writes both; and the way back to a socket of its own kind for a
// handler that takes a connection over.
#include <optional>

#include <boost/asio/basic_socket_acceptor.hpp>
#include <boost/asio/generic/stream_protocol.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/local/stream_protocol.hpp>

namespace mac::http {

using StreamSocket = boost::asio::generic::stream_protocol::socket;
using StreamEndpoint = boost::asio::generic::stream_protocol::endpoint;
using StreamAcceptor = boost::asio::basic_socket_acceptor<boost::asio::generic::stream_protocol>;

// Endpoint as a TCP address; none when it is of another kind.
std::optional<boost::asio::ip::tcp::endpoint> TcpEndpoint(const StreamEndpoint& endpoint);

// Socket as a socket of Protocol (ip::tcp or local::stream_protocol) on the same executor;
// none, and the socket closed, when it is of another kind.
template <class Protocol>
std::optional<typename Protocol::socket> Retyped(StreamSocket socket);

}  // namespace mac::http

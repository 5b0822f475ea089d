/*
 * Moves sockets and addresses from the generic stream type back to a typed one, choosing by the
 * address family read at run time. A socket changes type by handing its native descriptor from one
 * object to another, so the order of the steps decides who has to close it when one fails.
 */
#include "platform/http/Stream.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <type_traits>

namespace mac::http {

namespace {

using tcp = boost::asio::ip::tcp;
using local = boost::asio::local::stream_protocol;

std::optional<tcp> TcpOf(int family) {
  if (family == AF_INET) return tcp::v4();
  if (family == AF_INET6) return tcp::v6();
  return std::nullopt;
}

}  // namespace

std::optional<tcp::endpoint> TcpEndpoint(const StreamEndpoint& endpoint) {
  // The size test keeps the memcpy below inside the storage of a tcp::endpoint.
  if (!TcpOf(endpoint.protocol().family()) || endpoint.size() > tcp::endpoint().capacity())
    return std::nullopt;
  tcp::endpoint out;
  std::memcpy(out.data(), endpoint.data(), endpoint.size());
  out.resize(endpoint.size());
  return out;
}

template <class Protocol>
std::optional<typename Protocol::socket> Retyped(StreamSocket socket) {
  boost::system::error_code ec;
  const int family = socket.local_endpoint(ec).protocol().family();
  if (ec) return std::nullopt;
  std::optional<Protocol> protocol;
  if constexpr (std::is_same_v<Protocol, tcp>) {
    protocol = TcpOf(family);
  } else if (family == AF_UNIX) {
    protocol.emplace();
  }
  if (!protocol) return std::nullopt;
  typename Protocol::socket typed(socket.get_executor());
  // After release no object owns the descriptor until assign succeeds, hence the close by hand
  // below. The returns before this line leave closing to the destructor of the socket parameter.
  const auto handle = socket.release(ec);
  if (ec) return std::nullopt;
  typed.assign(*protocol, handle, ec);
  if (ec) {
    ::close(handle);
    return std::nullopt;
  }
  return typed;
}

// The template body is in this source file, so other sources can link only against the kinds
// instantiated here.
template std::optional<tcp::socket> Retyped<tcp>(StreamSocket socket);
template std::optional<local::socket> Retyped<local>(StreamSocket socket);

}  // namespace mac::http

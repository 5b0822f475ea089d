/*
 * Sends a state text as one datagram to a Unix socket and reports whether it was taken whole. The
 * environment-based entry finds the address and hands it on; the other builds the socket address,
 * then opens, uses and closes a socket within the call, so nothing is kept between notifications.
 */
#include "platform/service/ServiceNotify.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>

namespace mac::service {

bool NotifyServiceManager(std::string_view state) {
  const char* address = std::getenv("NOTIFY_SOCKET");
  if (!address || !*address) return false;
  return NotifySocket(address, state);
}

bool NotifySocket(const std::string& address, std::string_view state) {
  sockaddr_un peer{};
  peer.sun_family = AF_UNIX;
  // A path must leave room for its terminating zero; an abstract name needs none.
  if (address.empty() || address.size() >= sizeof(peer.sun_path)) return false;
  if (address[0] != '/' && address[0] != '@') return false;
  std::memcpy(peer.sun_path, address.data(), address.size());
  if (address[0] == '@') peer.sun_path[0] = '\0';
  // An abstract name is told by its length, so "@abc" counts 4 bytes, while the path "/abc" counts
  // 5 with its zero.
  const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + address.size() +
                                             (address[0] == '/' ? 1 : 0));

  const int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  const ssize_t sent = sendto(fd, state.data(), state.size(), MSG_NOSIGNAL,
                              reinterpret_cast<const sockaddr*>(&peer), length);
  close(fd);
  return sent == static_cast<ssize_t>(state.size());
}

}  // namespace mac::service

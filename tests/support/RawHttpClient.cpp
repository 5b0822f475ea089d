/*
 * Talks to a server over a plain blocking socket, with no HTTP library to correct what a test
 * sends. Both constructors end with a connected descriptor, Send writes bytes unchanged, and Read
 * cuts answers out of pending_, which keeps whatever arrived beyond the last complete answer.
 * Waiting goes through Receive, which takes an absolute deadline, so a loop of several reads
 * shares one time limit.
 */
#include "tests/support/RawHttpClient.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace mac::testing {

RawHttpClient::RawHttpClient(int port) {
  fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd_ < 0) throw std::runtime_error("socket failed");
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<std::uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    // The destructor does not run when a constructor throws, so the descriptor must be closed
    // here.
    close(fd_);
    throw std::runtime_error("connect failed");
  }
  const int one = 1;
  // Turns off the delay that gathers small writes, so a head sent a byte at a time leaves as
  // separate small pieces.
  setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

RawHttpClient::RawHttpClient(const std::string& unixPath) {
  sockaddr_un a{};
  // Equality is refused too, because the terminating zero copied below needs a place. Checking
  // before socket() means there is no descriptor to close.
  if (unixPath.size() >= sizeof a.sun_path) throw std::runtime_error("socket path too long");
  fd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd_ < 0) throw std::runtime_error("socket failed");
  a.sun_family = AF_UNIX;
  std::memcpy(a.sun_path, unixPath.c_str(), unixPath.size() + 1);
  if (connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    close(fd_);
    throw std::runtime_error("connect failed");
  }
}

RawHttpClient::~RawHttpClient() {
  if (fd_ >= 0) close(fd_);
}

RawHttpClient::RawHttpClient(RawHttpClient&& other) noexcept
    : fd_(other.fd_), pending_(std::move(other.pending_)) {
  // Marks the source as empty; otherwise both destructors would close the same descriptor.
  other.fd_ = -1;
}

bool RawHttpClient::Send(std::string_view bytes) {
  while (!bytes.empty()) {
    // send may take only part of the bytes: if 4 of 10 go out, the loop continues with the other
    // 6. MSG_NOSIGNAL turns a write to a closed connection into an error return instead of
    // SIGPIPE.
    const ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

RawHttpClient::Received RawHttpClient::Receive(std::chrono::steady_clock::time_point until,
                                               std::string* into) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
      until - std::chrono::steady_clock::now());
  // The cast truncates, so less than a whole millisecond left already counts as timed out.
  if (left.count() <= 0) return Received::TimedOut;
  pollfd p{fd_, POLLIN, 0};
  if (poll(&p, 1, static_cast<int>(left.count())) <= 0) return Received::TimedOut;
  char buf[16384];
  const ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
  if (n <= 0) return Received::Ended;
  if (into) into->append(buf, static_cast<std::size_t>(n));
  return Received::Bytes;
}

bool RawHttpClient::Fill(std::chrono::steady_clock::time_point until) {
  return Receive(until, &pending_) == Received::Bytes;
}

std::vector<RawResponse> RawHttpClient::Read(std::size_t count, std::chrono::milliseconds within) {
  const auto until = std::chrono::steady_clock::now() + within;
  std::vector<RawResponse> out;
  while (out.size() < count) {
    const auto headEnd = pending_.find("\r\n\r\n");
    if (headEnd == std::string::npos) {
      if (!Fill(until)) break;
      continue;
    }
    RawResponse r;
    r.Head = pending_.substr(0, headEnd);
    // In "HTTP/1.1 200 OK" the first space is at 8, so parsing starts at 9 and gives 200. Without
    // a space, npos + 1 wraps to 0 and parsing starts at the beginning of the line.
    r.Status = std::atoi(r.Head.c_str() + r.Head.find(' ') + 1);
    std::size_t length = 0;
    for (std::size_t at = r.Head.find("\r\n"); at != std::string::npos;
         at = r.Head.find("\r\n", at + 2)) {
      constexpr std::string_view kLength = "content-length:";
      std::string field = r.Head.substr(at + 2, kLength.size());
      for (char& c : field) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      // strtoul skips the blanks after the colon and stops at the line end. Without this field the
      // length stays 0 and the body is empty.
      if (field == kLength) length = std::strtoul(r.Head.c_str() + at + 2 + kLength.size(), nullptr, 10);
    }
    // With the head ending at 80 and a length of 5, 89 bytes are needed, 4 of them the blank line.
    // On a time out nothing has been erased, so a later Read can resume this answer.
    while (pending_.size() < headEnd + 4 + length)
      if (!Fill(until)) return out;
    r.Body = pending_.substr(headEnd + 4, length);
    pending_.erase(0, headEnd + 4 + length);
    out.push_back(std::move(r));
  }
  return out;
}

// Bytes that arrive are discarded and do not extend the deadline, which is fixed once before the
// loop.
bool RawHttpClient::ClosedWithin(std::chrono::milliseconds within) {
  const auto until = std::chrono::steady_clock::now() + within;
  for (;;) {
    switch (Receive(until, nullptr)) {
      case Received::Bytes: continue;
      case Received::Ended: return true;
      case Received::TimedOut: return false;
    }
  }
}

// Adds no Content-Length of its own, so a test can leave it out or misstate it. Each line in
// fields must carry its own CRLF, since only the blank line is appended: "Content-Length: 2\r\n"
// with the body "{}" makes a well-framed request.
std::string RawPost(std::string_view path, std::string_view fields, std::string_view body) {
  std::string out = "POST ";
  out += path;
  out += " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n";
  out += fields;
  out += "\r\n";
  out += body;
  return out;
}

}  // namespace mac::testing

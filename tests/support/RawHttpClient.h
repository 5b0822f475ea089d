#pragma once
// A client that speaks HTTP byte by byte, for tests that send what no well-behaved client
// would: broken framing, heads a byte at a time, pipelined requests, connections left idle.
// Loopback only; every wait is bounded.
//
//   RawHttpClient c(port);
//   c.Send("GET /health HTTP/1.1\r\nHost: x\r\n\r\n");
//   std::vector<RawResponse> answers = c.Read(1);
#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace mac::testing {

struct RawResponse {
  int Status = 0;
  std::string Head;  // status line and fields
  std::string Body;
};

class RawHttpClient {
public:
  // Connects to 127.0.0.1:Port, or to the Unix socket at Path; raises std::runtime_error when
  // it cannot.
  explicit RawHttpClient(int port);
  explicit RawHttpClient(const std::string& unixPath);
  ~RawHttpClient();
  RawHttpClient(RawHttpClient&& other) noexcept;
  RawHttpClient(const RawHttpClient&) = delete;
  RawHttpClient& operator=(const RawHttpClient&) = delete;

  // False once the server closed or reset the connection.
  bool Send(std::string_view bytes);
  // Up to Count answers (framed by Content-Length), fewer when the connection ends or Within
  // passes first.
  std::vector<RawResponse> Read(std::size_t count,
                                std::chrono::milliseconds within = std::chrono::seconds(5));
  // True when the server closes the connection (end of stream or reset) within Within; what
  // it sends before is skipped.
  bool ClosedWithin(std::chrono::milliseconds within);
  int Descriptor() const { return fd_; }

private:
  enum class Received { Bytes, Ended, TimedOut };
  // One read before Until, appended to Into when given.
  Received Receive(std::chrono::steady_clock::time_point until, std::string* into);
  // Reads more into pending_; false on end of stream, reset or time out.
  bool Fill(std::chrono::steady_clock::time_point until);

  int fd_ = -1;
  std::string pending_;
};

// A POST request of the body with the given framing fields.
std::string RawPost(std::string_view path, std::string_view fields, std::string_view body);

}  // namespace mac::testing

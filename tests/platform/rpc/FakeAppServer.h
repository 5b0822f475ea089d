#pragma once
// An application server for the transport tests: it hosts one module over the same protocol
// as the real one (module description, JSON-RPC calls, bearer token, body limit) with methods
// that exercise each answer a client must handle. Idle keep-alive connections are closed after
// one second. With a certificate and key it speaks HTTPS.
//   Echo      returns its first parameter as it was sent
//   Raise     answers a JSON-RPC error, as a method that raised
//   Status500 answers HTTP 500
//   Garbage   answers 200 with a text that is no JSON
//   WrongId   answers another call's id
//   Slow      waits 1 s, then echoes
//   BadJson   answers 400 with a JSON-RPC parse error
//   any other name: the JSON-RPC unknown-method error
#include <httplib.h>

#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace mac::testing {

inline constexpr const char* kModule = "Mac03000.rdmManCheckListAb";

class FakeAppServer {
public:
  struct Options {
    int Port = 0;  // 0: any free port
    std::string Host = "127.0.0.1";
    std::string CertFile;  // both set: HTTPS with this certificate and key
    std::string KeyFile;
    std::string Token;
    std::size_t KeepAliveMaxCount = 100;
    std::size_t PayloadMaxLength = 1024 * 1024;
  };

  FakeAppServer() : FakeAppServer(Options{}) {}
  explicit FakeAppServer(Options options);
  ~FakeAppServer();
  FakeAppServer(const FakeAppServer&) = delete;
  FakeAppServer& operator=(const FakeAppServer&) = delete;

  int Port() const { return port_; }
  void Stop();

  // The bodies of the calls received, and the client port each request came from.
  std::vector<std::string> Bodies() const;
  std::vector<int> ClientPorts() const;

private:
  void Answer(const httplib::Request& req, httplib::Response& res);

  std::unique_ptr<httplib::Server> server_;
  std::thread thread_;
  int port_ = 0;
  mutable std::mutex lock_;
  std::vector<std::string> bodies_;
  std::vector<int> clientPorts_;
};

}  // namespace mac::testing

#pragma once
// The client side of the remote calls: JSON-RPC 2.0 over one HTTP/1.1 keep-alive connection
// to the application server, reused by every call. A connection the server closed (or lost
// while the server was down) is made anew by the next call.
//
// It stays on cpp-httplib rather than the platform's HTTP engine: the engine has no client side
// over TCP (only the gateway's relay over Unix sockets) and no TLS, while this client needs HTTPS
// with the certificate checked against the host name, and connect, read and write timeouts of
// its own on a reused connection, which the library gives.
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/data/Variant.h"
#include "platform/rpc/CallerHeaders.h"
#include "platform/rpc/RpcCodec.h"

namespace mac {

struct RpcTimeouts {
  std::chrono::milliseconds Connect{5000};
  std::chrono::milliseconds Read{60000};
  std::chrono::milliseconds Write{30000};
};

// HTTPS to the server (or to nginx in front of several): the server's certificate is checked
// against CaFile, or against the system's authorities when CaFile is empty, and must name the
// host the client was given.
struct RpcTls {
  bool Enabled = false;
  std::string CaFile;
};

class RpcClient {
public:
  // `serverName` is the remote data module ("Mac03000.rdmManCheckListAb"); `token`, when not
  // empty, goes with every request as a bearer token (a token with control characters raises
  // EInvalidOperation: it could not travel in a header). The caller's names that are not empty
  // go with every request too (CallerHeaders.h).
  RpcClient(std::string host, int port, std::string serverName, std::string token = {},
            RpcTimeouts timeouts = {}, RpcTls tls = {}, const RpcCaller& caller = {});
  ~RpcClient();
  RpcClient(const RpcClient&) = delete;
  RpcClient& operator=(const RpcClient&) = delete;

  const std::string& Host() const { return host_; }
  int Port() const { return port_; }
  const std::string& ServerName() const { return serverName_; }

  // Asks the server whether it hosts the module (GET /rpc/<ServerName>); EServerError when it
  // does not answer, refuses the token or hosts no such module.
  void Connect();
  // Closes the connection; a later call opens a new one.
  void Disconnect();
  // Whether the last Connect succeeded and no Disconnect followed.
  bool Connected() const { return connected_; }
  // The methods the module offers, as the last Connect heard them.
  const std::vector<std::string>& Methods() const { return methods_; }

  // Calls a method with positional parameters and returns its result. A transport failure,
  // an HTTP error or a JSON-RPC error raises EServerError naming the server.
  Variant Call(const std::string& method, const std::vector<Variant>& params);

private:
  struct Impl;
  std::string host_;
  int port_;
  std::string serverName_;
  std::unique_ptr<Impl> impl_;
  std::int64_t nextId_ = 1;
  bool connected_ = false;
  std::vector<std::string> methods_;
};

}  // namespace mac

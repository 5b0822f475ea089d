#pragma once
// The connection to a named remote data module on the application server. Calls go through
// AppServer(): a method by name with positional arguments, one result.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/data/Variant.h"

namespace mac {

class TNetConnection;

// The late-bound server object of a connection.
class TAppServer {
public:
  explicit TAppServer(TNetConnection& connection) : connection_(connection) {}
  // Calls the method with the arguments in order (texts, dates, packets, deltas) and returns
  // its result. A transport failure or a JSON-RPC error raises EServerError naming the server;
  // with ThrowException on, so does a result that reports a failure.
  Variant Call(const std::string& method, std::vector<Variant> args);

private:
  TNetConnection& connection_;
};

class TNetConnection : public TComponent {
public:
  explicit TNetConnection(TComponent* owner);
  ~TNetConnection() override;

  const std::string& ServerName() const { return serverName_; }
  void SetServerName(std::string name);
  const std::string& Host() const { return host_; }
  void SetHost(std::string host);
  int Port() const { return port_; }
  void SetPort(int port);
  // On: every result is checked at the call (CheckResultServ), so a reported failure raises
  // there. Off: the result is handed back as it is and the caller checks it.
  bool ThrowException() const { return throwException_; }
  void SetThrowException(bool b) { throwException_ = b; }

  bool Connected() const;
  // True: fires BeforeConnect, then asks the server whether it hosts ServerName (an error
  // naming the server when it does not answer or hosts no such module; the connection stays
  // closed). False: closes the connection. Setting the state it has already does nothing.
  void SetConnected(bool b);
  void Open() { SetConnected(true); }
  void Close() { SetConnected(false); }

  // The server object. A closed connection is opened first, so that calls work again once a
  // server that was down at the opening is back.
  TAppServer& AppServer();

  std::function<void(TObject* Sender)> BeforeConnect;
  std::function<void(TObject* Sender)> AfterConnect;
  std::function<void(TObject* Sender)> AfterDisconnect;

private:
  friend class TAppServer;
  Variant Invoke(const std::string& method, std::vector<Variant> args);

  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::string serverName_;
  std::string host_ = "127.0.0.1";
  int port_ = 8211;
  bool throwException_ = true;
  TAppServer appServer_{*this};
};

}  // namespace mac

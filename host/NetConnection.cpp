/*
 * Keeps one RPC client per connection and sends calls to a named module through it. A call goes
 * from TAppServer::Call to Invoke, which opens the connection if needed, lets the client make the
 * call and, with ThrowException on, checks the result. Holding a client is what counts as being
 * connected, so opening stores it last and closing drops it.
 */
#include "host/NetConnection.h"

#include <pwd.h>
#include <unistd.h>

#include <string>

#include "host/CheckResultServ.h"
#include "host/Harvesk.h"
#include "platform/rpc/RpcClient.h"

namespace mac {

namespace {

// Who the calls come from, for the server's trail: the context's planner (the gateway's login,
// or the configuration) or else the operating-system user, this machine, this process.
RpcCaller ThisCaller(const HostContext& context) {
  RpcCaller caller;
  caller.Planner = context.planner;
  if (caller.Planner.empty()) {
    if (const passwd* user = getpwuid(geteuid())) caller.Planner = user->pw_name;
  }
  // The zeroed last byte is never offered to gethostname, so a name cut to fit still ends in a
  // terminator.
  char machine[256] = {};
  if (gethostname(machine, sizeof machine - 1) == 0) caller.Machine = machine;
  caller.Instance = std::to_string(getpid());
  return caller;
}

}  // namespace

struct TNetConnection::Impl {
  std::unique_ptr<RpcClient> client;
};

TNetConnection::TNetConnection(TComponent* owner) : TComponent(owner), impl_(std::make_unique<Impl>()) {}

TNetConnection::~TNetConnection() = default;

// A changed address or module takes effect at the next connection.
void TNetConnection::SetServerName(std::string name) {
  // Only a real change closes; setting the same name again keeps the open client.
  if (name != serverName_) Close();
  serverName_ = std::move(name);
}

void TNetConnection::SetHost(std::string host) {
  if (host != host_) Close();
  host_ = std::move(host);
}

void TNetConnection::SetPort(int port) {
  if (port != port_) Close();
  port_ = port;
}

bool TNetConnection::Connected() const { return impl_->client != nullptr; }

void TNetConnection::SetConnected(bool b) {
  if (b == Connected()) return;
  if (!b) {
    impl_->client->Disconnect();
    impl_->client.reset();
    // Fired after the client is gone, so the handler already sees Connected() as false.
    if (AfterDisconnect) AfterDisconnect(this);
    return;
  }
  // Runs before host_, port_ and serverName_ are read, so a handler can still set them for this
  // connection.
  if (BeforeConnect) BeforeConnect(this);
  const HostContext& context = CurrentHostContext();
  RpcTimeouts timeouts;
  timeouts.Read = context.call_timeout;
  auto client = std::make_unique<RpcClient>(host_, port_, serverName_, context.server_token, timeouts,
                                            RpcTls{context.server_tls, context.server_ca_file},
                                            ThisCaller(context));
  // If this throws, impl_->client is still null: the connection stays closed and AfterConnect is
  // not fired.
  client->Connect();
  impl_->client = std::move(client);
  if (AfterConnect) AfterConnect(this);
}

TAppServer& TNetConnection::AppServer() {
  Open();
  return appServer_;
}

Variant TNetConnection::Invoke(const std::string& method, std::vector<Variant> args) {
  Open();
  Variant result = impl_->client->Call(method, args);
  if (throwException_) CheckResultServ(result, true, 0);
  return result;
}

Variant TAppServer::Call(const std::string& method, std::vector<Variant> args) {
  return connection_.Invoke(method, std::move(args));
}

}  // namespace mac

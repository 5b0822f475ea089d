#pragma once
// The session gateway: authenticates planners, keeps one `mac-host --web` process per browser
// session, passes the page's requests and its WebSocket on to that process, and ends the
// process when the browser has been gone for the grace period, the session's lifetime has
// passed, or the planner logs out. One session's process failing touches no other session.
//
// All of its state lives on one thread of its own; every entry point may be called from any
// thread (the HTTP engine's) and answers through the callbacks it is given.
//
//   GET  /          the login form without a session, the application's page with one
//   POST /login     planner, password and the form's token; opens a session and its process
//   GET  /logout    asks to confirm; POST /logout ends the session
//   GET  /ws        the WebSocket, relayed to the session's process
//   anything else   relayed to the session's process (the page's files under /static/)
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>
#include <string>

#include "gateway/GatewayConfig.h"
#include "gateway/HttpTypes.h"
#include "platform/http/CloseCodes.h"
#include "platform/service/LogWriter.h"

namespace mac::gateway {

// A browser's WebSocket as the gateway drives it: the front door makes it from the accepted
// upgrade. Both calls may come from the gateway's thread at any time, also after it closed.
struct BrowserLink {
  std::function<void(std::string text)> Send;
  std::function<void(std::uint16_t code, std::string reason)> Close;
};
// What the front door tells the gateway about that WebSocket, from any thread.
struct BrowserEvents {
  std::function<void(std::string text)> OnText;
  std::function<void()> OnClosed;
};

class Gateway {
public:
  // Reads the planners file (throws PlannersFileError when it is malformed), makes the runtime
  // directory and starts the gateway's thread. `log` gets a line for each login, refusal and
  // session event, never with a password, a cookie or a session id in it, from the gateway's
  // thread and from CheckUpgrade's caller.
  Gateway(GatewayConfig config, service::LogWriter log);
  // Ends every session and its process (Shutdown).
  ~Gateway();
  Gateway(const Gateway&) = delete;
  Gateway& operator=(const Gateway&) = delete;

  // A request that is not a WebSocket upgrade; `reply` is called once, on the gateway's thread.
  // `peer` is the connection's address: the client's, or a trusted proxy's that names the client.
  void HandleRequest(Request request, std::string peer, std::function<void(Response)> reply);

  // For an upgrade request on /ws: the refusal to answer with (a WebSocket from another
  // site's page), or nullopt when the front door may accept it and call AttachBrowser. Any
  // thread; it reads only the configuration.
  std::optional<Response> CheckUpgrade(const Request& request, const std::string& peer) const;
  // An accepted WebSocket: a session's browser, or closed at once with a notice when the
  // request names no live session.
  BrowserEvents AttachBrowser(const Request& request, std::string peer, BrowserLink link);

  // Ends every session: closes the browsers' sockets with a notice, drops them, and ends the
  // processes (killing those that take too long). Later requests are answered that the
  // gateway is stopping. To be called while the HTTP engine still runs, since the browsers'
  // sockets live on its loops.
  void Shutdown();

  // The largest message a page may send on its socket.
  std::size_t MessageLimit() const;

  // The pids of the sessions' processes now running (for measurements and tests).
  std::vector<int> SessionProcessIds();

private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace mac::gateway

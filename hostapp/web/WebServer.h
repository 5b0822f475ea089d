#pragma once
// The network side of the browser front end, on its own thread: serves the page's files and
// holds the one WebSocket of the session. A page that connects replaces the one before it
// (a reload, or the same planner after a network blip); the one replaced is told so.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "hostapp/web/WebEndpoint.h"

namespace mac::hostapp::web {

class WebServer {
public:
  struct Handlers {
    // On the network thread: a page connected (it needs the whole state), sent a message,
    // or went away.
    std::function<void()> OnConnected;
    std::function<void(std::string text)> OnMessage;
    std::function<void()> OnDisconnected;
  };

  // Listens at once (throws std::runtime_error when it cannot); secret: required of the
  // page and the socket when set.
  WebServer(const WebEndpoint& endpoint, std::optional<std::string> secret, Handlers handlers);
  ~WebServer();
  WebServer(const WebServer&) = delete;
  WebServer& operator=(const WebServer&) = delete;

  // Where it listens: http://ADDR:PORT/ or unix:PATH.
  std::string Address() const;
  // To the connected page; dropped when none is connected. Any thread.
  void Send(std::string text);
  // Ends the session's socket with a code 4000-4999 and a text the page shows. Any thread.
  void CloseSession(int code, std::string reason);

private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace mac::hostapp::web

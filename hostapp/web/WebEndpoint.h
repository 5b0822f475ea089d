#pragma once
// Where the browser front end listens: "PORT" or "ADDR:PORT" on TCP (loopback unless an
// address is given; "[::1]:PORT" for IPv6), or "unix:PATH" for a Unix socket (the session
// gateway's private directory).
#include <string>
#include <string_view>

namespace mac::hostapp::web {

struct WebEndpoint {
  bool Unix = false;
  std::string Address = "127.0.0.1";  // TCP
  unsigned short Port = 0;            // TCP; 0 picks a free port
  std::string Path;                   // Unix socket
};

// Throws std::invalid_argument saying what is wrong with the text.
WebEndpoint ParseWebEndpoint(std::string_view text);

}  // namespace mac::hostapp::web

#pragma once
// A planner's browser as the tests and the benchmark drive it, at the protocol level: HTTP
// requests that carry the gateway's cookie, and the page's WebSocket. Every wait is bounded.
#include <chrono>
#include <optional>
#include <string>

#include <boost/asio/io_context.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/websocket/stream.hpp>

#include "gateway/HttpTypes.h"

namespace mac::gateway::testing {

class GatewayClient {
public:
  explicit GatewayClient(int port);

  // One request on a connection of its own, with the cookies and the page's origin; a cookie
  // the answer sets is kept (an emptied one is dropped).
  Response Send(boost::beast::http::verb method, const std::string& target, const std::string& form = {});
  // Fetches the login form, for its token and login cookie.
  void LoadLoginForm();
  // Posts the login form as the browser does: with the token of the form it fetched (first,
  // when it has none), and that form's login cookie. The gateway's answer.
  Response TryLogIn(const std::string& planner, const std::string& password);
  // True when the gateway took the password and opened a session.
  bool LogIn(const std::string& planner, const std::string& password);
  const std::string& Cookie() const { return cookie_; }
  // Sends X-Real-IP as the gateway's trusted proxy does, naming the client's address.
  void SetClientAddress(std::string address) { clientAddress_ = std::move(address); }
  void SetCookie(std::string cookie) { cookie_ = std::move(cookie); }

  // Opens /ws from `origin` (the gateway's own page by default); false when the gateway
  // refuses the upgrade.
  bool Connect(std::optional<std::string> origin = std::nullopt);
  void Post(const std::string& message);
  // The next message; nullopt when the socket closed (see Closed) or nothing came in time.
  std::optional<std::string> Next(std::chrono::milliseconds timeout = std::chrono::seconds(10));
  // Reads until nothing came for `quiet`.
  void Drain(std::chrono::milliseconds quiet);
  // How the gateway closed the socket, once Next returned nullopt for a close.
  std::optional<boost::beast::websocket::close_reason> Closed() const { return closed_; }

  std::string Origin() const { return "http://" + host_; }

private:
  boost::asio::io_context io_;
  int port_;
  std::string host_;
  std::string cookie_;  // the session's
  std::string loginCookie_, loginForm_;
  std::string clientAddress_;
  std::optional<boost::beast::websocket::stream<boost::beast::tcp_stream>> ws_;
  boost::beast::flat_buffer buffer_;
  std::optional<boost::beast::websocket::close_reason> closed_;
  bool reading_ = false;
  std::optional<boost::beast::error_code> read_;  // the read that ended, not yet taken
};

// The page's key message for a virtual key without modifiers, and its typed character.
std::string KeyMessage(int virtualKey);
std::string CharMessage(char c);

}  // namespace mac::gateway::testing

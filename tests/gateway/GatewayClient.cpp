/*
 * Drives a gateway on loopback with blocking HTTP requests and one WebSocket, keeping the cookies
 * and the login form's token between calls. Connect presents the session cookie that a login or
 * SetCookie left, and Post and Next do nothing until it has succeeded. No thread runs the
 * io_context in the background: handlers run only while Post or Next turns it, so a read begun by
 * Next can finish during a later Post, and its result then waits in read_.
 */
#include "tests/gateway/GatewayClient.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include "gateway/SessionCookie.h"

namespace mac::gateway::testing {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace bhttp = boost::beast::http;
namespace websocket = boost::beast::websocket;
using tcp = asio::ip::tcp;

namespace {
constexpr auto kWait = std::chrono::seconds(15);

tcp::endpoint Loopback(int port) { return {asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port)}; }
}  // namespace

GatewayClient::GatewayClient(int port) : port_(port), host_("127.0.0.1:" + std::to_string(port)) {}

Response GatewayClient::Send(bhttp::verb method, const std::string& target, const std::string& form) {
  beast::tcp_stream stream(io_);
  stream.expires_after(kWait);
  stream.connect(Loopback(port_));
  Request request{method, target, 11};
  request.set(bhttp::field::host, host_);
  request.set(bhttp::field::origin, Origin());
  // The separator goes in only when both cookies are held; with one or none the string has no
  // stray "; ".
  const std::string cookies = cookie_ + (cookie_.empty() || loginCookie_.empty() ? "" : "; ") + loginCookie_;
  if (!cookies.empty()) request.set(bhttp::field::cookie, cookies);
  if (!clientAddress_.empty()) request.set("X-Real-IP", clientAddress_);
  if (method == bhttp::verb::post) {
    request.set(bhttp::field::content_type, "application/x-www-form-urlencoded");
    request.body() = form;
  }
  // Sets the Content-Length from the body, so it has to come after the form is stored.
  request.prepare_payload();
  bhttp::write(stream, request);
  beast::flat_buffer buffer;
  Response response;
  bhttp::read(stream, buffer, response);
  // An answer may carry several Set-Cookie fields, so the whole range is walked and each is filed
  // by its name.
  const auto [begin, end] = response.equal_range(bhttp::field::set_cookie);
  for (auto set = begin; set != end; ++set) {
    const std::string text(set->value());
    const std::string pair = text.substr(0, text.find(';'));
    const std::string name = pair.substr(0, pair.find('='));
    std::string& kept = name == kLoginCookieName ? loginCookie_ : cookie_;
    // "a=1; Path=/" gives the pair "a=1", 3 characters against a name of 1, and is kept; "a=;
    // Max-Age=0" gives "a=", no longer than the name and its equals sign, and clears the stored
    // cookie.
    kept = pair.size() > name.size() + 1 ? pair : std::string();
  }
  beast::error_code ignored;
  stream.socket().shutdown(tcp::socket::shutdown_both, ignored);
  return response;
}

// The GET also stores the login cookie that belongs to the token, through Send. A page without the
// marker, such as the application's own, leaves the earlier token in place.
void GatewayClient::LoadLoginForm() {
  const Response page = Send(bhttp::verb::get, "/");
  const std::string marker = "name=\"form\" value=\"";
  const auto at = page.body().find(marker);
  if (at == std::string::npos) return;
  const auto begin = at + marker.size();
  loginForm_ = page.body().substr(begin, page.body().find('"', begin) - begin);
}

// The token is fetched once and reused by later attempts. Planner and password go into the body as
// they are, so they must need no percent-encoding.
Response GatewayClient::TryLogIn(const std::string& planner, const std::string& password) {
  if (loginForm_.empty()) LoadLoginForm();
  return Send(bhttp::verb::post, "/login", "planner=" + planner + "&password=" + password + "&form=" + loginForm_);
}

bool GatewayClient::LogIn(const std::string& planner, const std::string& password) {
  return TryLogIn(planner, password).result() == bhttp::status::see_other && !cookie_.empty();
}

bool GatewayClient::Connect(std::optional<std::string> origin) {
  closed_.reset();
  read_.reset();
  reading_ = false;
  ws_.emplace(io_);
  auto& lowest = beast::get_lowest_layer(*ws_);
  lowest.expires_after(kWait);
  lowest.connect(Loopback(port_));
  // No origin given means the gateway's own; an empty string sends no Origin header at all.
  const std::string from = origin.value_or(Origin());
  const std::string cookie = cookie_;
  ws_->set_option(websocket::stream_base::decorator([from, cookie](websocket::request_type& r) {
    if (!from.empty()) r.set(bhttp::field::origin, from);
    if (!cookie.empty()) r.set(bhttp::field::cookie, cookie);
  }));
  beast::error_code ec;
  ws_->handshake(host_, "/ws", ec);
  if (ec) {
    ws_.reset();
    return false;
  }
  // The expiry set for connecting would otherwise still apply to the asynchronous reads and writes
  // made later on this stream.
  lowest.expires_never();
  return true;
}

void GatewayClient::Post(const std::string& message) {
  if (!ws_) return;
  ws_->text(true);
  bool written = false;
  ws_->async_write(asio::buffer(message), [&](beast::error_code, std::size_t) { written = true; });
  // An io_context that ran out of work stays stopped, and run_one_for would return 0 at once
  // without this.
  io_.restart();
  // One turn may run the handler of a read left pending by Next instead of the write's, hence the
  // loop on the flag.
  while (!written && io_.run_one_for(kWait) > 0) {
  }
}

std::optional<std::string> GatewayClient::Next(std::chrono::milliseconds timeout) {
  if (!ws_) return std::nullopt;
  // A read not done in time stays under way for the next call, so that no message is lost.
  if (!reading_) {
    reading_ = true;
    ws_->async_read(buffer_, [this](beast::error_code ec, std::size_t) {
      reading_ = false;
      read_ = ec;
    });
  }
  // A fixed deadline, so that other handlers run in between do not lengthen the wait.
  const auto until = std::chrono::steady_clock::now() + timeout;
  io_.restart();
  while (!read_ && io_.run_one_until(until) > 0) {
  }
  if (!read_) return std::nullopt;
  const beast::error_code ec = *read_;
  read_.reset();
  if (ec) {
    // Only a close by the protocol leaves a reason; after any other error closed_ stays empty.
    // Either way the stream is dropped, and further calls return at once until the next Connect.
    if (ec == websocket::error::closed) closed_ = ws_->reason();
    ws_.reset();
    return std::nullopt;
  }
  std::string text = beast::buffers_to_string(buffer_.data());
  // async_read appends to the buffer, so without this the next message would come back with this
  // one in front.
  buffer_.consume(buffer_.size());
  return text;
}

// The quiet time starts anew after each message; a closed socket ends the loop as well.
void GatewayClient::Drain(std::chrono::milliseconds quiet) {
  while (Next(quiet)) {
  }
}

std::string KeyMessage(int virtualKey) {
  return "{\"t\":\"key\",\"key\":" + std::to_string(virtualKey) + ",\"shift\":0}";
}

// The character is not escaped, so it must not be a quote, a backslash or a control character.
std::string CharMessage(char c) { return std::string("{\"t\":\"char\",\"ch\":\"") + c + "\"}"; }

}  // namespace mac::gateway::testing

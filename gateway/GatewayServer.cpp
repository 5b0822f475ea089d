#include "gateway/GatewayServer.h"

#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/websocket/rfc6455.hpp>

#include "gateway/MessageSocket.h"

namespace mac::gateway {

namespace beast = boost::beast;
namespace websocket = boost::beast::websocket;

namespace {

using BrowserSocket = MessageSocket<beast::tcp_stream>;
// The page sends key presses, clicks and, once, its table of text widths.
constexpr std::size_t kBrowserMessageLimit = 1024 * 1024;

}  // namespace

GatewayServer::GatewayServer(Gateway& gateway, http::ServerSettings settings)
    : gateway_(gateway), server_(std::move(settings), [this](std::shared_ptr<http::Exchange> x) { Handle(x); }) {}

int GatewayServer::Start() { return server_.Start(); }

void GatewayServer::Stop(std::chrono::milliseconds grace) { server_.Stop(grace); }

void GatewayServer::Handle(const std::shared_ptr<http::Exchange>& exchange) {
  const Request& request = exchange->Received();
  std::string peer = exchange->From().Address;
  if (!websocket::is_upgrade(request)) {
    gateway_.HandleRequest(request, std::move(peer), [exchange](Response r) { exchange->Reply(std::move(r)); });
    return;
  }
  if (auto refusal = gateway_.CheckUpgrade(request, peer)) return exchange->Reply(std::move(*refusal));
  exchange->TakeOver([this, request, peer](boost::asio::ip::tcp::socket socket) {
    // The socket's handlers reach the gateway's side of it, which needs the socket first.
    auto events = std::make_shared<BrowserEvents>();
    auto ws = std::make_shared<BrowserSocket>(
        beast::tcp_stream(std::move(socket)), kBrowserMessageLimit,
        BrowserSocket::Handlers{[events](std::string text) { events->OnText(std::move(text)); },
                                [events](std::optional<BrowserSocket::CloseReason>) { events->OnClosed(); }});
    *events = gateway_.AttachBrowser(
        request, peer,
        {[ws](std::string text) { ws->Send(std::move(text)); },
         [ws](std::uint16_t code, std::string reason) { ws->Close(BrowserSocket::CloseReason(static_cast<websocket::close_code>(code), reason)); }});
    ws->Stream().set_option(websocket::stream_base::timeout::suggested(beast::role_type::server));
    ws->Stream().async_accept(request, [ws](beast::error_code ec) { ws->Opened(ec); });
  });
}

}  // namespace mac::gateway

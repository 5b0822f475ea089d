/*
 * Passes each HTTP exchange to the gateway: plain requests are answered through a callback, while
 * permitted WebSocket upgrades take over the connection and are tied to the gateway's browser
 * events. The gateway is held by reference and must outlive this object.
 */
#include "gateway/GatewayServer.h"

#include "platform/http/WebSocket.h"

namespace mac::gateway {

GatewayServer::GatewayServer(Gateway& gateway, http::ServerSettings settings)
    : gateway_(gateway), server_(std::move(settings), [this](std::shared_ptr<http::Exchange> x) { Handle(x); }) {}

int GatewayServer::Start() { return server_.Start(); }

void GatewayServer::Stop(std::chrono::milliseconds grace) { server_.Stop(grace); }

void GatewayServer::Handle(const std::shared_ptr<http::Exchange>& exchange) {
  const Request& request = exchange->Received();
  std::string peer = exchange->From().Address;
  if (!http::IsWebSocketUpgrade(request)) {
    gateway_.HandleRequest(request, std::move(peer), [exchange](Response r) { exchange->Reply(std::move(r)); });
    return;
  }
  if (auto refusal = gateway_.CheckUpgrade(request, peer)) return exchange->Reply(std::move(*refusal));
  // Request and peer are copied into the callback, so it does not depend on Handle's locals.
  exchange->TakeOver([this, request, peer](boost::asio::ip::tcp::socket socket) {
    auto ws = std::make_shared<http::TcpWebSocket>(std::move(socket), http::WebSocketLimits{gateway_.MessageLimit()});
    // Attached before Accept, which needs the gateway's OnText and OnClosed; the two callbacks
    // given here share ownership of ws.
    BrowserEvents events = gateway_.AttachBrowser(
        request, peer,
        {[ws](std::string text) { ws->Send(std::move(text)); },
         [ws](std::uint16_t code, std::string reason) { ws->Close(code, std::move(reason)); }});
    ws->Accept(request, {std::move(events.OnText),
                         [onClosed = std::move(events.OnClosed)](const std::optional<http::CloseFrame>&) { onClosed(); }});
  });
}

}  // namespace mac::gateway

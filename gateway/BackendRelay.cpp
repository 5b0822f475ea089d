/*
 * Passes a request, or opens a websocket, to a host listening on a local stream socket, without
 * blocking the caller. Both functions start a connect and return; the later steps run as handlers
 * on the io_context, each started by the one before it. Every handler holds a shared pointer to
 * the connection's state, which keeps that state alive until the last step ends.
 */
#include "gateway/BackendRelay.h"

#include <chrono>

#include <boost/beast/http/read.hpp>
#include <boost/beast/http/write.hpp>
#include <boost/beast/websocket/rfc6455.hpp>

namespace mac::gateway {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace bhttp = boost::beast::http;
namespace websocket = boost::beast::websocket;
using local = asio::local::stream_protocol;

namespace {

constexpr auto kRequestDeadline = std::chrono::seconds(30);
constexpr std::size_t kAnswerLimit = 16 * 1024 * 1024;

// The pending operations refer to these members, so they must stay in place until the read ends.
struct Exchange {
  Exchange(asio::io_context& io, Request r) : stream(io), request(std::move(r)) { parser.body_limit(kAnswerLimit); }
  beast::basic_stream<local> stream;
  Request request;
  beast::flat_buffer buffer;
  bhttp::response_parser<bhttp::string_body> parser;
  std::function<void(std::optional<Response>)> done;
};

}  // namespace

void RelayRequest(asio::io_context& io, const std::filesystem::path& socket, Request request,
                  std::function<void(std::optional<Response>)> done) {
  auto x = std::make_shared<Exchange>(io, std::move(request));
  x->done = std::move(done);
  x->request.keep_alive(false);
  // Set once for the whole exchange: if connecting and writing take 10 seconds, 20 are left for
  // the answer.
  x->stream.expires_after(kRequestDeadline);
  x->stream.async_connect(local::endpoint(socket.string()), [x](beast::error_code ec) {
    if (ec) return x->done(std::nullopt);
    bhttp::async_write(x->stream, x->request, [x](beast::error_code ec, std::size_t) {
      if (ec) return x->done(std::nullopt);
      bhttp::async_read(x->stream, x->buffer, x->parser, [x](beast::error_code ec, std::size_t) {
        if (ec) return x->done(std::nullopt);
        x->done(x->parser.release());
      });
    });
  });
}

std::shared_ptr<BackendSocket> OpenBackendSocket(asio::io_context& io, const std::filesystem::path& socket,
                                                 BackendSocket::Handlers handlers) {
  // As large as anything the page accepts: a whole screen can be one message.
  auto ws = std::make_shared<BackendSocket>(beast::basic_stream<local>(io), kAnswerLimit, std::move(handlers));
  auto& lowest = beast::get_lowest_layer(ws->Stream());
  lowest.expires_after(kRequestDeadline);
  lowest.async_connect(local::endpoint(socket.string()), [ws](beast::error_code ec) {
    if (ec) return ws->Opened(ec);
    // The websocket stream keeps its own timeouts from here on; left running, the connect deadline
    // would cut an open socket after 30 seconds.
    beast::get_lowest_layer(ws->Stream()).expires_never();
    ws->Stream().set_option(websocket::stream_base::timeout::suggested(beast::role_type::client));
    // The host's socket sits in the gateway's private directory and wants only that the
    // page's origin names the host it talks to.
    ws->Stream().set_option(websocket::stream_base::decorator(
        [](websocket::request_type& r) { r.set(bhttp::field::origin, "http://localhost"); }));
    ws->Stream().async_handshake("localhost", "/ws", [ws](beast::error_code ec) { ws->Opened(ec); });
  });
  // Returned before the connection exists; Opened gets the outcome, whether connecting or the
  // handshake decides it.
  return ws;
}

}  // namespace mac::gateway

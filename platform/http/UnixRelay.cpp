/*
 * A relayed request is a chain of connect, write and read callbacks sharing one heap object, and
 * the first step that fails ends it with nullopt. A relayed WebSocket is a UnixWebSocket whose
 * connecting is started before it is handed back.
 */
#include "platform/http/UnixRelay.h"

#include <chrono>

#include <boost/asio/local/stream_protocol.hpp>
#include <boost/beast/core/basic_stream.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/write.hpp>

namespace mac::http {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace bhttp = boost::beast::http;
using local = asio::local::stream_protocol;

namespace {

constexpr auto kDeadline = std::chrono::seconds(30);
// As large as anything the page accepts: a whole screen can be one message.
constexpr std::size_t kAnswerLimit = 16 * 1024 * 1024;

// The pending callback holds this through a shared_ptr, so the stream, buffer and parser outlive
// RelayRequest and go away after the last step.
struct RelayedRequest {
  // Without a limit of its own the parser would stop at Beast's smaller default; an answer past it
  // fails the read, which gives nullopt.
  RelayedRequest(asio::io_context& io, Request r) : stream(io), request(std::move(r)) { parser.body_limit(kAnswerLimit); }
  beast::basic_stream<local> stream;
  Request request;
  beast::flat_buffer buffer;
  bhttp::response_parser<bhttp::string_body> parser;
  std::function<void(std::optional<Response>)> done;
};

}  // namespace

void RelayRequest(asio::io_context& io, const std::filesystem::path& socket, Request request,
                  std::function<void(std::optional<Response>)> done) {
  auto x = std::make_shared<RelayedRequest>(io, std::move(request));
  x->done = std::move(done);
  x->request.keep_alive(false);
  // Set once for all three steps: a connect that takes 20 seconds leaves 10 for the write and the
  // read.
  x->stream.expires_after(kDeadline);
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

std::shared_ptr<UnixWebSocket> RelayWebSocket(asio::io_context& io, const std::filesystem::path& socket,
                                              std::string target, UnixWebSocket::Handlers handlers) {
  WebSocketLimits limits;
  limits.MaxMessageBytes = kAnswerLimit;
  auto ws = std::make_shared<UnixWebSocket>(UnixWebSocket::Socket(io), limits);
  // In order Host, Target, Origin and Deadline; the Origin without its scheme equals the Host, as
  // OriginMatchesHost requires.
  ws->Connect(local::endpoint(socket.string()), {"localhost", std::move(target), "http://localhost", kDeadline},
              std::move(handlers));
  return ws;
}

}  // namespace mac::http

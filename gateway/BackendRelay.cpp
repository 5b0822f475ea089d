#include "gateway/BackendRelay.h"

#include <chrono>

#include <boost/asio/post.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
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

BackendSocket::BackendSocket(asio::io_context& io, std::filesystem::path socket)
    : socket_(std::move(socket)), ws_(beast::basic_stream<local>(io)) {
  // As large as anything the browser's side accepts: a whole screen can be one message.
  ws_.read_message_max(16 * 1024 * 1024);
}

void BackendSocket::Open(Handlers handlers) {
  handlers_ = std::move(handlers);
  auto& lowest = beast::get_lowest_layer(ws_);
  lowest.expires_after(kRequestDeadline);
  lowest.async_connect(local::endpoint(socket_.string()), [self = shared_from_this()](beast::error_code ec) {
    if (ec) return self->Finish(std::nullopt);
    beast::get_lowest_layer(self->ws_).expires_never();
    self->ws_.set_option(websocket::stream_base::timeout::suggested(beast::role_type::client));
    // The host's socket sits in the gateway's private directory and wants only that the
    // page's origin names the host it talks to.
    self->ws_.set_option(websocket::stream_base::decorator(
        [](websocket::request_type& r) { r.set(bhttp::field::origin, "http://localhost"); }));
    self->ws_.async_handshake("localhost", "/ws", [self](beast::error_code ec) {
      if (ec) return self->Finish(std::nullopt);
      self->open_ = true;
      self->Read();
      self->WriteNext();
    });
  });
}

void BackendSocket::Read() {
  ws_.async_read(buffer_, [self = shared_from_this()](beast::error_code ec, std::size_t) {
    if (ec) {
      if (ec == websocket::error::closed) return self->Finish(self->ws_.reason());
      return self->Finish(std::nullopt);
    }
    std::string text = beast::buffers_to_string(self->buffer_.data());
    self->buffer_.consume(self->buffer_.size());
    if (self->handlers_.OnText) self->handlers_.OnText(std::move(text));
    self->Read();
  });
}

void BackendSocket::Send(std::string text) {
  if (finished_ || closing_) return;
  queue_.push_back(std::move(text));
  WriteNext();
}

void BackendSocket::Close() {
  if (finished_ || closing_) return;
  closing_ = true;
  WriteNext();
}

void BackendSocket::WriteNext() {
  if (!open_ || writing_ || finished_) return;
  if (queue_.empty()) {
    if (!closing_) return;
    writing_ = true;
    ws_.async_close(websocket::close_code::normal, [self = shared_from_this()](beast::error_code) {
      self->writing_ = false;
    });
    return;
  }
  writing_ = true;
  ws_.text(true);
  ws_.async_write(asio::buffer(queue_.front()), [self = shared_from_this()](beast::error_code ec, std::size_t) {
    self->writing_ = false;
    if (ec) return self->Finish(std::nullopt);
    self->queue_.pop_front();
    self->WriteNext();
  });
}

void BackendSocket::Finish(std::optional<websocket::close_reason> reason) {
  if (finished_) return;
  finished_ = true;
  queue_.clear();
  beast::error_code ignored;
  beast::get_lowest_layer(ws_).socket().close(ignored);
  if (handlers_.OnClosed) handlers_.OnClosed(std::move(reason));
}

}  // namespace mac::gateway

#pragma once
// The gateway's WebSocket to a session's process, as a client: once open it reads text
// messages and writes queued ones in order, closes with a code and a reason once what was
// queued is out, and tells how the peer closed it (the host's own close code and reason go on
// to the browser). Send and Close may be called from any thread, before it is open too (what
// is queued then waits for it).
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <boost/asio/dispatch.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/websocket/rfc6455.hpp>
#include <boost/beast/websocket/stream.hpp>

namespace mac::gateway {

template <class NextLayer>
class MessageSocket : public std::enable_shared_from_this<MessageSocket<NextLayer>> {
public:
  using CloseReason = boost::beast::websocket::close_reason;
  struct Handlers {
    std::function<void(std::string text)> OnText;
    // Once, however it ends: the peer's close frame when it sent one, nullopt when the
    // connection broke or never opened.
    std::function<void(std::optional<CloseReason>)> OnClosed;
  };

  MessageSocket(NextLayer next, std::size_t maxMessageBytes, Handlers handlers)
      : ws_(std::move(next)), handlers_(std::move(handlers)) {
    ws_.read_message_max(maxMessageBytes);
  }

  boost::beast::websocket::stream<NextLayer>& Stream() { return ws_; }

  // After the handshake (either side): starts carrying messages, or ends when it failed.
  void Opened(boost::beast::error_code ec) {
    if (ec) return Finish(std::nullopt);
    open_ = true;
    Read();
    WriteNext();
  }

  void Send(std::string text) {
    boost::asio::dispatch(ws_.get_executor(), [self = this->shared_from_this(), text = std::move(text)]() mutable {
      if (self->finished_ || self->closeWith_) return;
      self->queue_.push_back(std::move(text));
      self->WriteNext();
    });
  }

  void Close(CloseReason reason) {
    boost::asio::dispatch(ws_.get_executor(), [self = this->shared_from_this(), reason = std::move(reason)]() mutable {
      if (self->finished_ || self->closeWith_) return;
      self->closeWith_ = std::move(reason);
      self->WriteNext();
    });
  }

private:
  void Read() {
    ws_.async_read(buffer_, [self = this->shared_from_this()](boost::beast::error_code ec, std::size_t) {
      if (ec == boost::beast::websocket::error::closed) return self->Finish(self->ws_.reason());
      if (ec) return self->Finish(std::nullopt);
      std::string text = boost::beast::buffers_to_string(self->buffer_.data());
      self->buffer_.consume(self->buffer_.size());
      if (self->ws_.got_text() && self->handlers_.OnText) self->handlers_.OnText(std::move(text));
      self->Read();
    });
  }

  void WriteNext() {
    if (!open_ || writing_ || finished_) return;
    writing_ = true;
    if (queue_.empty()) {
      if (!closeWith_) {
        writing_ = false;
        return;
      }
      // The peer's answering close frame ends the read, which finishes the socket.
      ws_.async_close(*closeWith_, [self = this->shared_from_this()](boost::beast::error_code ec) {
        if (ec) self->Finish(std::nullopt);
      });
      return;
    }
    ws_.text(true);
    ws_.async_write(boost::asio::buffer(queue_.front()),
                    [self = this->shared_from_this()](boost::beast::error_code ec, std::size_t) {
                      self->writing_ = false;
                      if (ec) return self->Finish(std::nullopt);
                      self->queue_.pop_front();
                      self->WriteNext();
                    });
  }

  void Finish(std::optional<CloseReason> reason) {
    if (finished_) return;
    finished_ = true;
    queue_.clear();
    boost::beast::error_code ignored;
    boost::beast::get_lowest_layer(ws_).socket().close(ignored);
    if (handlers_.OnClosed) handlers_.OnClosed(std::move(reason));
  }

  boost::beast::websocket::stream<NextLayer> ws_;
  boost::beast::flat_buffer buffer_;
  Handlers handlers_;
  std::deque<std::string> queue_;
  std::optional<CloseReason> closeWith_;
  bool open_ = false, writing_ = false, finished_ = false;
};

}  // namespace mac::gateway

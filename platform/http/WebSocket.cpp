/*
 * Runs a WebSocket as chains of asynchronous operations: Accept or Connect leads to Opened, which
 * starts reading and writing, and Finish ends both. Send and Close post their changes to the
 * executor, and WriteNext alone starts a message or the close frame, so at most one is under way.
 * The queue and flags have no lock and rely on the executor running one handler at a time. Pending
 * operations hold a shared_ptr to the connection, so it must be owned by one before it is used.
 */
#include "platform/http/WebSocket.h"

#include <boost/asio/dispatch.hpp>
#include <boost/asio/post.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/http/field.hpp>
#include <boost/beast/websocket/rfc6455.hpp>

namespace mac::http {

namespace beast = boost::beast;
namespace websocket = boost::beast::websocket;

namespace {

// The size is checked after each piece, so with the default limit of 64 KiB the buffer holds at
// most 80 KiB when a message is refused.
constexpr std::size_t kReadPiece = 16 * 1024;

// Folds ASCII letters without regard to the locale; other bytes must be equal as they are.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// "http://host:port" -> "host:port" when the scheme is `scheme`; empty otherwise.
std::string_view Authority(std::string_view origin, std::string_view scheme) {
  const auto end = origin.find("://");
  if (end == std::string_view::npos || !EqualsIgnoringCase(origin.substr(0, end), scheme)) return {};
  origin.remove_prefix(end + 3);
  if (const auto slash = origin.find('/'); slash != std::string_view::npos) origin = origin.substr(0, slash);
  return origin;
}

}  // namespace

bool IsWebSocketUpgrade(const Request& request) { return websocket::is_upgrade(request); }

bool OriginMatchesHost(const Request& request, std::string_view scheme) {
  const auto origin = request.find(beast::http::field::origin);
  const auto host = request.find(beast::http::field::host);
  if (origin == request.end() || host == request.end()) return false;
  const std::string_view authority = Authority(std::string_view(origin->value().data(), origin->value().size()), scheme);
  // The check for empty matters when the Host is empty too: an Origin of another scheme would
  // otherwise compare equal to it.
  return !authority.empty() && EqualsIgnoringCase(authority, std::string_view(host->value().data(), host->value().size()));
}

template <class Protocol>
WebSocketConnection<Protocol>::WebSocketConnection(Socket socket, WebSocketLimits limits)
    : ws_(beast::basic_stream<Protocol>(std::move(socket))), limits_(limits) {
  // The limit is kept by Read, piece by piece, so that its close says why.
  ws_.read_message_max(0);
}

template <class Protocol>
void WebSocketConnection<Protocol>::Accept(Request request, Handlers handlers) {
  handlers_ = std::move(handlers);
  // The handshake has its own deadline; once open, pings find a peer that went away.
  beast::get_lowest_layer(ws_).expires_never();
  ws_.set_option(websocket::stream_base::timeout::suggested(beast::role_type::server));
  ws_.async_accept(request, [self = this->shared_from_this()](beast::error_code ec) { self->Opened(ec); });
}

template <class Protocol>
void WebSocketConnection<Protocol>::Connect(typename Protocol::endpoint peer, ClientHandshake handshake,
                                            Handlers handlers) {
  handlers_ = std::move(handlers);
  // Covers connecting alone; the handshake then gets the whole Deadline again, so with 30 seconds
  // the two may take up to 60.
  beast::get_lowest_layer(ws_).expires_after(handshake.Deadline);
  beast::get_lowest_layer(ws_).async_connect(
      peer, [self = this->shared_from_this(), handshake = std::move(handshake)](beast::error_code ec) {
        if (ec) return self->Finish(std::nullopt);
        // From here the handshake's own deadline holds, and none once open: the client leaves
        // finding a silent peer to the server's pings.
        beast::get_lowest_layer(self->ws_).expires_never();
        auto timeouts = websocket::stream_base::timeout::suggested(beast::role_type::client);
        timeouts.handshake_timeout = handshake.Deadline;
        self->ws_.set_option(timeouts);
        // Must be set before async_handshake, which builds the request that the decorator adds to.
        if (!handshake.Origin.empty())
          self->ws_.set_option(websocket::stream_base::decorator(
              [origin = handshake.Origin](websocket::request_type& r) { r.set(beast::http::field::origin, origin); }));
        self->ws_.async_handshake(handshake.Host, handshake.Target,
                                  [self](beast::error_code ec) { self->Opened(ec); });
      });
}

template <class Protocol>
void WebSocketConnection<Protocol>::Opened(beast::error_code ec) {
  if (ec) return Finish(std::nullopt);
  // Set before WriteNext, which does nothing until then; that call sends what was queued, or the
  // close that was asked for, during the handshake.
  open_ = true;
  Read();
  WriteNext();
}

// Collects pieces in buffer_ until the message is done. The next read starts after OnText returns,
// so messages are handed over in order and a slow handler holds back reading.
template <class Protocol>
void WebSocketConnection<Protocol>::Read() {
  ws_.async_read_some(buffer_, kReadPiece, [self = this->shared_from_this()](beast::error_code ec, std::size_t) {
    // A close this side began is answered by the peer's own: that echo is not the peer's word.
    if (ec == websocket::error::closed && !self->closeSent_) {
      const auto& frame = self->ws_.reason();
      return self->Finish(CloseFrame{static_cast<std::uint16_t>(frame.code),
                                     std::string(frame.reason.data(), frame.reason.size())});
    }
    if (ec) return self->Finish(std::nullopt);
    // Tested before the message is known to be done, so a last piece that crosses the limit is
    // refused too; a message of exactly the limit passes.
    if (self->buffer_.size() > self->limits_.MaxMessageBytes) return self->RefuseTooLarge();
    if (!self->ws_.is_message_done()) return self->Read();
    std::string text = beast::buffers_to_string(self->buffer_.data());
    self->buffer_.consume(self->buffer_.size());
    // A binary message is dropped and the connection stays open.
    if (self->ws_.got_text() && self->handlers_.OnText) self->handlers_.OnText(std::move(text));
    self->Read();
  });
}

// No more is read: the close frame goes out after what is queued, and the close handshake
// discards the rest of the message.
template <class Protocol>
void WebSocketConnection<Protocol>::RefuseTooLarge() {
  buffer_.clear();
  closeAfterWrites_ = true;
  closeReason_.code = limits_.TooLarge.Code;
  closeReason_.reason = limits_.TooLarge.Reason;
  // When a message is being written this returns at once, and that write's completion carries on
  // to the close.
  WriteNext();
}

template <class Protocol>
void WebSocketConnection<Protocol>::Send(std::string text) {
  boost::asio::post(ws_.get_executor(), [self = this->shared_from_this(), text = std::move(text)]() mutable {
    // A message that comes after Close or after the end is dropped, and the caller is not told.
    if (self->finished_ || self->closeAfterWrites_) return;
    self->queue_.push_back(std::move(text));
    self->WriteNext();
  });
}

template <class Protocol>
void WebSocketConnection<Protocol>::Close(std::uint16_t code, std::string reason) {
  boost::asio::post(ws_.get_executor(), [self = this->shared_from_this(), code, reason = std::move(reason)] {
    // The first Close wins; the code and reason of a later one are ignored.
    if (self->finished_ || self->closeAfterWrites_) return;
    self->closeAfterWrites_ = true;
    self->closeReason_.code = code;
    self->closeReason_.reason = reason;
    self->WriteNext();
  });
}

template <class Protocol>
void WebSocketConnection<Protocol>::WriteNext() {
  // Beast allows one write at a time on a stream, and a completed write calls this again for the
  // next.
  if (!open_ || writing_ || finished_) return;
  if (queue_.empty()) {
    if (!closeAfterWrites_) return;
    // Stays true from here on, so nothing is written after the close frame; closeSent_ lets Read
    // tell the peer's echo from a close of its own.
    writing_ = true;
    closeSent_ = true;
    ws_.async_close(closeReason_, [self = this->shared_from_this()](beast::error_code) { self->Finish(std::nullopt); });
    return;
  }
  writing_ = true;
  ws_.text(true);
  // The text is not copied, so it stays in the queue while it is written; a push_back on a deque
  // leaves a reference to its front valid.
  ws_.async_write(boost::asio::buffer(queue_.front()), [self = this->shared_from_this()](beast::error_code ec, std::size_t) {
    self->writing_ = false;
    if (ec) return self->Finish(std::nullopt);
    self->queue_.pop_front();
    self->WriteNext();
  });
}

template <class Protocol>
void WebSocketConnection<Protocol>::Finish(std::optional<CloseFrame> peerClose) {
  // The read, a write and the close can each report the end, and the first to do so decides what
  // OnClosed receives.
  if (finished_) return;
  finished_ = true;
  queue_.clear();
  beast::error_code ignored;
  // Makes the operations still pending complete with an error; their own calls to Finish then stop
  // at the check above.
  beast::get_lowest_layer(ws_).socket().close(ignored);
  // Handlers that hold the connection (to answer on it) would keep it alive for ever.
  const auto onClosed = std::move(handlers_.OnClosed);
  handlers_ = {};
  if (onClosed) onClosed(std::move(peerClose));
}

// The templates are defined here and not in the header, so another protocol needs its own line to
// link.
template class WebSocketConnection<boost::asio::ip::tcp>;
template class WebSocketConnection<boost::asio::local::stream_protocol>;

}  // namespace mac::http

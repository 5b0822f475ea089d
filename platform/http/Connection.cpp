#include "platform/http/Connection.h"

#include <algorithm>

#include <boost/asio/dispatch.hpp>
#include <boost/beast/http/write.hpp>

namespace mac::http {

namespace {

// Reads ask for little while a head is awaited, so that many idle connections hold little
// memory, and for more while a body streams in.
constexpr std::size_t kHeadReadSize = 4096;
constexpr std::size_t kBodyReadSize = 64 * 1024;
// A connection's buffer grown past this by a large request is given back once it is read.
constexpr std::size_t kKeptBufferCapacity = 16 * 1024;
// How long a closing connection still reads what the client sends after the last answer.
constexpr std::chrono::milliseconds kLinger{2000};

}  // namespace

Connection::Connection(IoLoop& loop, StreamSocket socket, EngineState& engine, bool refused)
    : loop_(loop), socket_(std::move(socket)), engine_(engine), refused_(refused),
      reader_(engine.Settings.Limits) {
  boost::system::error_code ec;
  const auto local = TcpEndpoint(socket_.local_endpoint(ec));
  if (ec || !local) {
    peer_.Address = "unix";
    return;
  }
  peer_.LocalPort = local->port();
  const auto remote = TcpEndpoint(socket_.remote_endpoint(ec));
  if (!ec && remote) {
    peer_.Address = remote->address().to_string();
    peer_.Port = remote->port();
  }
}

Connection::~Connection() {
  if (registered_) loop_.Remove(entry_);
  (refused_ ? engine_.Refusing : engine_.Open).fetch_sub(1);
}

void Connection::Start() {
  entry_ = loop_.Add(this);
  registered_ = true;
  if (refused_) {
    Refuse(Status::service_unavailable, "too many connections");
    return;
  }
  // A new connection's head is due from the moment it is accepted.
  state_ = State::Awaiting;
  deadline_ = Clock::now() + engine_.Settings.HeadTimeout;
  ReadMore();
}

void Connection::AwaitRequest() {
  state_ = State::Awaiting;
  deadline_ = Clock::now() + engine_.Settings.IdleTimeout;
  bodyTimed_ = false;
  if (buffer_.size() > 0) {
    Parse();  // the client sent its next request before this answer: pipelining
    return;
  }
  if (buffer_.capacity() > kKeptBufferCapacity) buffer_.shrink_to_fit();
  // An answer written as the stop began told the client to keep the connection: a request it
  // sends at once is still answered, as on any connection idle at the stop.
  if (closeAfter_) deadline_ = std::min(deadline_, Clock::now() + engine_.Settings.StopIdleLinger);
  ReadMore();
}

void Connection::ReadMore() {
  const std::size_t size = reader_.HeadDone() ? kBodyReadSize : kHeadReadSize;
  socket_.async_read_some(buffer_.prepare(size),
                          [self = shared_from_this()](const boost::system::error_code& ec,
                                                      std::size_t n) {
                            if (self->state_ == State::Closed) return;
                            if (ec) {
                              self->Close();
                              return;
                            }
                            self->buffer_.commit(n);
                            self->Parse();
                          });
}

void Connection::Parse() {
  const Clock::time_point now = Clock::now();
  if (state_ == State::Awaiting) {
    state_ = State::Reading;
    // A kept-alive connection's head is due from its first byte.
    if (served_ > 0) deadline_ = now + engine_.Settings.HeadTimeout;
  }
  std::size_t used = 0;
  const auto data = buffer_.data();
  const auto progress = reader_.Read(
      std::string_view(static_cast<const char*>(data.data()), data.size()), used);
  buffer_.consume(used);
  switch (progress) {
    case RequestReader::Progress::NeedMore:
      if (reader_.HeadDone() && !bodyTimed_) {
        bodyTimed_ = true;
        deadline_ = now + engine_.Settings.BodyTimeout;
      }
      ReadMore();
      return;
    case RequestReader::Progress::Complete: Hand(reader_.TakeRequest()); return;
    case RequestReader::Progress::Refused:
      Refuse(reader_.Refused().Code, reader_.Refused().Reason);
      return;
  }
}

void Connection::Hand(Request request) {
  state_ = State::Handling;
  ++served_;
  requestVersion_ = request.version();
  requestKeepAlive_ = request.keep_alive();
  auto exchange = std::make_shared<Exchange>(shared_from_this(), std::move(request), peer_);
  try {
    engine_.Handle(std::move(exchange));
  } catch (...) {
    // A handler that raises leaves its request unanswered: the client sees the connection close.
    Close();
  }
}

void Connection::Answer(Response response) {
  boost::asio::dispatch(loop_.Context(), [self = shared_from_this(),
                                          response = std::move(response)]() mutable {
    if (self->state_ != State::Handling) return;
    const bool keepAlive = response.keep_alive() && self->requestKeepAlive_ &&
                           !self->closeAfter_ && !self->engine_.Stopping &&
                           self->served_ < self->engine_.Settings.MaxRequestsPerConnection;
    self->Write(std::move(response), keepAlive);
  });
}

void Connection::Abandon() {
  boost::asio::dispatch(loop_.Context(), [self = shared_from_this()] {
    if (self->state_ == State::Handling) self->Close();
  });
}

void Connection::HandOver(std::function<void(StreamSocket)> take) {
  boost::asio::dispatch(loop_.Context(), [self = shared_from_this(), take = std::move(take)] {
    if (self->state_ != State::Handling) return;
    // Closed for the engine: the sweep and the loop's list no longer see it.
    self->state_ = State::Closed;
    if (self->registered_) self->loop_.Remove(self->entry_);
    self->registered_ = false;
    take(std::move(self->socket_));
  });
}

void Connection::Write(Response response, bool keepAlive) {
  response.version(requestVersion_);
  response.keep_alive(keepAlive);
  response.prepare_payload();
  outgoing_.emplace(std::move(response));
  state_ = State::Writing;
  deadline_ = Clock::now() + engine_.Settings.WriteTimeout;
  boost::beast::http::async_write(
      socket_, *outgoing_,
      [self = shared_from_this(), keepAlive](const boost::system::error_code& ec, std::size_t) {
        if (self->state_ == State::Closed) return;
        self->outgoing_.reset();
        if (ec) {
          self->Close();
        } else if (keepAlive) {
          self->AwaitRequest();
        } else {
          self->Linger();
        }
      });
}

void Connection::Refuse(Status status, std::string_view reason) {
  Log(std::to_string(static_cast<unsigned>(status)), reason);
  Write(MakeResponse(status, "text/plain; charset=utf-8", std::string(reason) + "\n"), false);
}

void Connection::Linger() {
  state_ = State::Lingering;
  deadline_ = Clock::now() + std::min<std::chrono::milliseconds>(kLinger, engine_.Settings.HeadTimeout);
  boost::system::error_code ignored;
  socket_.shutdown(StreamSocket::shutdown_send, ignored);
  buffer_.clear();
  Drain();
}

void Connection::Drain() {
  // What is read is never committed: the same bytes of the buffer take each read.
  socket_.async_read_some(buffer_.prepare(kHeadReadSize),
                          [self = shared_from_this()](const boost::system::error_code& ec,
                                                      std::size_t) {
                            if (self->state_ == State::Closed) return;
                            if (ec) {
                              self->Close();
                            } else {
                              self->Drain();
                            }
                          });
}

void Connection::Expire(Clock::time_point now) {
  if (state_ == State::Handling || state_ == State::Closed) return;
  if (now >= deadline_) Close();
}

void Connection::FinishAndClose() {
  closeAfter_ = true;
  if (state_ == State::Awaiting)
    deadline_ = std::min(deadline_, Clock::now() + engine_.Settings.StopIdleLinger);
}

void Connection::Close() {
  if (state_ == State::Closed) return;
  state_ = State::Closed;
  boost::system::error_code ignored;
  socket_.close(ignored);
}

void Connection::Log(std::string_view status, std::string_view reason) const {
  if (!engine_.Settings.Log) return;
  std::string line = peer_.Address;
  if (peer_.Port != 0) {
    line += ':';
    line += std::to_string(peer_.Port);
  }
  line += " refused: ";
  line += status;
  line += ' ';
  line += reason;
  engine_.Settings.Log(line);
}

}  // namespace mac::http

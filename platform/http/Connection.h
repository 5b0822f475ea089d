#pragma once
// One client connection: reads its requests one after another, hands each to the handler,
// writes the answers in order, holds each phase to its deadline, and closes politely (after its
// last answer it stops sending and reads what the client still sends for a moment, so that the
// client reads that answer rather than a reset). TCP or Unix-domain alike.
#include <chrono>
#include <functional>
#include <list>
#include <memory>
#include <optional>

#include <boost/beast/core/flat_buffer.hpp>

#include "platform/http/EngineState.h"
#include "platform/http/Exchange.h"
#include "platform/http/IoLoop.h"
#include "platform/http/RequestReader.h"
#include "platform/http/Stream.h"

namespace mac::http {

class Connection : public std::enable_shared_from_this<Connection> {
public:
  using Clock = std::chrono::steady_clock;
  // Refused: the connection is over the cap and is only told so (503).
  Connection(IoLoop& loop, StreamSocket socket, EngineState& engine, bool refused);
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // On the loop's thread.
  void Start();
  void Expire(Clock::time_point now);
  void Visit(const std::function<void(Connection&)>& fn) { fn(*this); }
  // Closes at once when no request is under way; otherwise after its answer.
  void FinishAndClose();
  void Close();

  // From any thread.
  void Answer(Response response);
  void Abandon();
  void HandOver(std::function<void(StreamSocket)> take);

private:
  enum class State { Awaiting, Reading, Handling, Writing, Lingering, Closed };

  void AwaitRequest();
  void ReadMore();
  void Parse();
  void Hand(Request request);
  void Write(Response response, bool keepAlive);
  void Refuse(Status status, std::string_view reason);
  void Linger();
  void Drain();
  void Log(std::string_view status, std::string_view reason) const;

  IoLoop& loop_;
  StreamSocket socket_;
  EngineState& engine_;
  const bool refused_;
  Peer peer_;
  boost::beast::flat_buffer buffer_;
  RequestReader reader_;
  std::optional<Response> outgoing_;
  State state_ = State::Awaiting;
  Clock::time_point deadline_;
  bool bodyTimed_ = false;      // the body's deadline was set for the request being read
  bool closeAfter_ = false;     // the answer in progress is the last
  unsigned requestVersion_ = 11;
  bool requestKeepAlive_ = true;
  std::size_t served_ = 0;
  std::list<Connection*>::iterator entry_;
  bool registered_ = false;
};

}  // namespace mac::http

#pragma once
// Reads the requests of one connection from its bytes, one after another, with the limits and
// the framing rules the server holds every client to: a head of at most the head limit, a body
// of at most the body limit whatever its framing (refused while it is read, not after), a
// Content-Length of digits only and never beside a Transfer-Encoding, no transfer coding but
// chunked, no folded header lines. Bytes past the end of one request belong to the next one
// (pipelining); the reader never takes them.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <boost/beast/http/parser.hpp>

#include "platform/http/ChunkedBody.h"
#include "platform/http/HttpMessage.h"
#include "platform/http/ReadLimits.h"

namespace mac::http {

class RequestReader {
public:
  enum class Progress {
    NeedMore,  // the request is not complete: give the bytes not taken again, with more after them
    Complete,  // a request is ready (TakeRequest); the bytes after it were left
    Refused,   // the request cannot be read (Refusal); the connection must close
  };

  explicit RequestReader(ReadLimits limits);

  // Reads what it can from the front of Bytes; Used says how much of it it took.
  Progress Read(std::string_view bytes, std::size_t& used);
  // True once some byte of the current request was taken, so that the connection knows
  // whether it waits for a new request or in the middle of one.
  bool Started() const { return started_; }
  bool HeadDone() const { return framing_ != Framing::Head; }
  const Refusal& Refused() const { return refusal_; }
  // The complete request; the reader then waits for the next one.
  Request TakeRequest();

private:
  Progress Refuse(Status code, std::string_view reason);
  std::optional<Refusal> JudgeHead(std::string_view head) const;
  void Reset();

  ReadLimits limits_;
  std::optional<boost::beast::http::request_parser<boost::beast::http::string_body>> parser_;
  Refusal refusal_;
  enum class Framing { Head, None, Length, Chunked };

  Progress ReadHead(std::string_view bytes, std::size_t& used);

  bool started_ = false;
  std::size_t scanned_ = 0;  // bytes of the head already searched for its end
  Framing framing_ = Framing::Head;
  std::uint64_t left_ = 0;   // of a body framed by its length
  std::optional<ChunkedBody> chunked_;
  std::string body_;
};

}  // namespace mac::http

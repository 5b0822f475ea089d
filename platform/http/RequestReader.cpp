#include "platform/http/RequestReader.h"

#include <algorithm>

#include <boost/asio/buffer.hpp>
#include <boost/beast/core/string.hpp>
#include <boost/beast/http/error.hpp>

namespace mac::http {

namespace {

namespace bh = boost::beast::http;

Refusal RefusalOf(const boost::system::error_code& ec) {
  if (ec == bh::error::body_limit) return {Status::payload_too_large, "body too large"};
  if (ec == bh::error::header_limit)
    return {Status::request_header_fields_too_large, "head too large"};
  if (ec == bh::error::bad_content_length) return {Status::bad_request, "bad Content-Length"};
  if (ec == bh::error::bad_transfer_encoding)
    return {Status::bad_request, "bad Transfer-Encoding"};
  return {Status::bad_request, "malformed request"};
}

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

}  // namespace

RequestReader::RequestReader(ReadLimits limits) : limits_(limits) { Reset(); }

void RequestReader::Reset() {
  parser_.emplace();
  parser_->header_limit(static_cast<std::uint32_t>(limits_.HeadLimit));
  parser_->body_limit(static_cast<std::uint64_t>(limits_.BodyLimit));
  // The head is judged on its own before any byte of the body is read.
  parser_->eager(false);
  started_ = false;
  scanned_ = 0;
  framing_ = Framing::Head;
  left_ = 0;
  chunked_.reset();
  body_ = std::string();
}

RequestReader::Progress RequestReader::Refuse(Status code, std::string_view reason) {
  refusal_ = {code, reason};
  return Progress::Refused;
}

std::optional<Refusal> RequestReader::JudgeHead(std::string_view head) const {
  // A folded line would let two readers of one head disagree on a field's value.
  for (std::size_t i = head.find('\n'); i != std::string_view::npos; i = head.find('\n', i + 1))
    if (i + 1 < head.size() && (head[i + 1] == ' ' || head[i + 1] == '\t'))
      return Refusal{Status::bad_request, "folded header line"};
  // Only chunked is understood: a body in any other coding has no length this server trusts.
  const Request& request = parser_->get();
  const auto coding = request.find(Field::transfer_encoding);
  if (coding == request.end()) return std::nullopt;
  const std::string_view value =
      Trimmed(std::string_view(coding->value().data(), coding->value().size()));
  if (!boost::beast::iequals(boost::beast::string_view(value.data(), value.size()), "chunked"))
    return Refusal{Status::bad_request, "unsupported Transfer-Encoding"};
  return std::nullopt;
}

RequestReader::Progress RequestReader::ReadHead(std::string_view bytes, std::size_t& used) {
  // The parser is handed a head only once it is whole, and nothing after it, so that how the
  // bytes were split on their way cannot change how the head is read.
  const std::size_t from = scanned_ > 3 ? scanned_ - 3 : 0;
  const std::size_t end = bytes.find("\r\n\r\n", from);
  if (end == std::string_view::npos || end + 4 > limits_.HeadLimit) {
    if (bytes.size() >= limits_.HeadLimit)
      return Refuse(Status::request_header_fields_too_large, "head too large");
    scanned_ = bytes.size();
    return Progress::NeedMore;
  }
  const std::string_view head = bytes.substr(0, end + 4);
  boost::system::error_code ec;
  const std::size_t n = parser_->put(boost::asio::buffer(head.data(), head.size()), ec);
  // A whole head the parser still finds unfinished is malformed.
  if (ec || !parser_->is_header_done() || n != head.size()) {
    const Refusal refusal = ec && ec != bh::error::need_more
                                ? RefusalOf(ec)
                                : Refusal{Status::bad_request, "malformed head"};
    return Refuse(refusal.Code, refusal.Reason);
  }
  if (const auto refusal = JudgeHead(head)) return Refuse(refusal->Code, refusal->Reason);
  used = n;
  // The body is read here rather than by the parser: its chunks' lines too are read only once
  // they are whole.
  if (parser_->chunked()) {
    framing_ = Framing::Chunked;
    chunked_.emplace(limits_);
  } else if (const auto length = parser_->content_length(); length && *length > 0) {
    framing_ = Framing::Length;
    left_ = *length;
  } else {
    framing_ = Framing::None;
  }
  return Progress::NeedMore;
}

RequestReader::Progress RequestReader::Read(std::string_view bytes, std::size_t& used) {
  used = 0;
  if (!bytes.empty()) started_ = true;
  if (framing_ == Framing::Head) {
    const Progress head = ReadHead(bytes, used);
    if (head == Progress::Refused || framing_ == Framing::Head) return head;
  }
  const std::string_view rest = bytes.substr(used);
  switch (framing_) {
    case Framing::Head:
    case Framing::None: return Progress::Complete;
    case Framing::Length: {
      const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(left_, rest.size()));
      body_.append(rest.substr(0, n));
      used += n;
      left_ -= n;
      return left_ == 0 ? Progress::Complete : Progress::NeedMore;
    }
    case Framing::Chunked: {
      std::size_t taken = 0;
      const ChunkedBody::Progress progress = chunked_->Read(rest, taken, body_);
      used += taken;
      if (progress == ChunkedBody::Progress::Refused)
        return Refuse(chunked_->Refused().Code, chunked_->Refused().Reason);
      return progress == ChunkedBody::Progress::Complete ? Progress::Complete : Progress::NeedMore;
    }
  }
  return Progress::NeedMore;
}

Request RequestReader::TakeRequest() {
  Request request = parser_->release();
  request.body() = std::move(body_);
  Reset();
  return request;
}

}  // namespace mac::http

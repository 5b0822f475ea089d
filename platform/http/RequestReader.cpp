#include "platform/http/RequestReader.h"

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
  if (ec == bh::error::bad_chunk || ec == bh::error::bad_chunk_extension)
    return {Status::bad_request, "bad chunk"};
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

RequestReader::Progress RequestReader::Read(std::string_view bytes, std::size_t& used) {
  used = 0;
  if (!bytes.empty()) started_ = true;
  while (used < bytes.size() && !parser_->is_done()) {
    boost::system::error_code ec;
    const bool headBefore = parser_->is_header_done();
    const std::size_t n =
        parser_->put(boost::asio::buffer(bytes.data() + used, bytes.size() - used), ec);
    if (ec == bh::error::need_more) {
      used += n;
      break;
    }
    if (ec) return Refuse(RefusalOf(ec).Code, RefusalOf(ec).Reason);
    if (!headBefore && parser_->is_header_done())
      if (const auto refusal = JudgeHead(bytes.substr(used, n)))
        return Refuse(refusal->Code, refusal->Reason);
    used += n;
    if (n == 0) break;
  }
  return parser_->is_done() ? Progress::Complete : Progress::NeedMore;
}

Request RequestReader::TakeRequest() {
  Request request = parser_->release();
  Reset();
  return request;
}

}  // namespace mac::http

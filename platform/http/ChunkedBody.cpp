/*
 * Decodes a chunked body step by step as a state machine: Read loops from size line to data to
 * chunk end and back, until a zero size leads to the trailer. State lives between calls, so the
 * caller drops the used bytes, offers the rest again with more input, and passes the same body
 * string, whose size counts toward the limit.
 */
#include "platform/http/ChunkedBody.h"

#include <algorithm>

#include "platform/text/PercentEncoding.h"

namespace mac::http {

namespace {

// A size line is a size in hexadecimal and extensions this server ignores.
constexpr std::size_t kMaxSizeLine = 1024;
// More hexadecimal digits than this would overflow the size.
constexpr std::size_t kMaxSizeDigits = 15;

bool Visible(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u == '\t' || (u >= 0x20 && u != 0x7f);
}

}  // namespace

ChunkedBody::Progress ChunkedBody::Refuse(Status code, std::string_view reason) {
  refusal_ = {code, reason};
  return Progress::Refused;
}

bool ChunkedBody::ReadSizeLine(std::string_view line, std::size_t bodySoFar) {
  std::size_t digits = 0;
  std::uint64_t size = 0;
  while (digits < line.size() && HexDigitValue(line[digits]) >= 0) {
    size = size * 16 + static_cast<std::uint64_t>(HexDigitValue(line[digits]));
    ++digits;
  }
  // Fifteen digits stay below 2^60; a longer run may have wrapped size, but is refused before size
  // is used. Leading zeros count as digits too.
  if (digits == 0 || digits > kMaxSizeDigits) {
    refusal_ = {Status::bad_request, "bad chunk size"};
    return false;
  }
  std::string_view rest = line.substr(digits);
  while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) rest.remove_prefix(1);
  const bool extensionsVisible = std::all_of(rest.begin(), rest.end(), Visible);
  if ((!rest.empty() && rest.front() != ';') || !extensionsVisible) {
    refusal_ = {Status::bad_request, "bad chunk extension"};
    return false;
  }
  // Subtracting avoids the overflow a sum could have. With a limit of 100 and 90 bytes read, size
  // "a" (10) passes and "b" (11) is refused.
  if (size > limits_.BodyLimit - bodySoFar) {
    refusal_ = {Status::payload_too_large, "body too large"};
    return false;
  }
  left_ = size;
  return true;
}

ChunkedBody::Progress ChunkedBody::Read(std::string_view bytes, std::size_t& used,
                                        std::string& body) {
  used = 0;
  for (;;) {
    const std::string_view rest = bytes.substr(used);
    switch (state_) {
      case State::SizeLine: {
        const std::size_t end = rest.find("\r\n");
        if (end == std::string_view::npos) {
          // Bounds what the caller must buffer for a line that does not end.
          if (rest.size() > kMaxSizeLine) return Refuse(Status::bad_request, "bad chunk size");
          return Progress::NeedMore;
        }
        if (end > kMaxSizeLine || !ReadSizeLine(rest.substr(0, end), body.size()))
          return Progress::Refused;
        used += end + 2;
        state_ = left_ == 0 ? State::Trailer : State::Data;
        break;
      }
      case State::Data: {
        const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(left_, rest.size()));
        body.append(rest.substr(0, n));
        used += n;
        left_ -= n;
        // A chunk of 10 with 4 bytes at hand leaves 6 for later calls.
        if (left_ > 0) return Progress::NeedMore;
        state_ = State::DataEnd;
        break;
      }
      case State::DataEnd:
        if (rest.size() < 2) return Progress::NeedMore;
        if (rest.substr(0, 2) != "\r\n") return Refuse(Status::bad_request, "bad chunk end");
        used += 2;
        state_ = State::SizeLine;
        break;
      case State::Trailer: {
        // Trailer fields are read past, not taken: nothing this server serves looks at them.
        const std::size_t end = rest.find("\r\n");
        // An unfinished line is measured against the limit but not added to trailerBytes_, since
        // it stays unused and is measured again.
        const std::size_t size = end == std::string_view::npos ? rest.size() : end + 2;
        if (trailerBytes_ + size > limits_.HeadLimit)
          return Refuse(Status::request_header_fields_too_large, "trailer too large");
        if (end == std::string_view::npos) return Progress::NeedMore;
        for (const char c : rest.substr(0, end))
          if (!Visible(c)) return Refuse(Status::bad_request, "bad trailer");
        trailerBytes_ += size;
        used += size;
        // An empty line ends the trailer; bytes after it stay unused.
        if (end == 0) return Progress::Complete;
        break;
      }
    }
  }
}

}  // namespace mac::http

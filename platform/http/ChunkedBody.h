#pragma once
// Reads a chunked request body: size lines, their data, the trailer. Each line is read only
// once it is whole, so that how the bytes were split on their way cannot change what is read;
// the body's limit is checked against each chunk's declared size before its data is read.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/http/ReadLimits.h"

namespace mac::http {

class ChunkedBody {
public:
  enum class Progress { NeedMore, Complete, Refused };

  explicit ChunkedBody(ReadLimits limits) : limits_(limits) {}

  // Appends to Body what Bytes hold of it; Used says how much of Bytes it took.
  Progress Read(std::string_view bytes, std::size_t& used, std::string& body);
  const Refusal& Refused() const { return refusal_; }

private:
  enum class State { SizeLine, Data, DataEnd, Trailer };

  Progress Refuse(Status code, std::string_view reason);
  // Reads one size line; false when it is malformed (Refused says why).
  bool ReadSizeLine(std::string_view line, std::size_t bodySoFar);

  ReadLimits limits_;
  State state_ = State::SizeLine;
  std::uint64_t left_ = 0;        // bytes of the current chunk still to come
  std::size_t trailerBytes_ = 0;
  Refusal refusal_;
};

}  // namespace mac::http

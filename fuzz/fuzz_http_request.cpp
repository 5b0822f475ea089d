// The bytes of one connection as the HTTP engine reads them: requests one after another, with
// their framing and limits. Whatever the bytes, a request read keeps to the limits and to one
// unambiguous framing, and the same bytes read in pieces (as they arrive from the network)
// give the same requests and the same refusal as read at once.
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/FuzzCheck.h"
#include "platform/http/RequestReader.h"

namespace {

using namespace mac;

constexpr http::ReadLimits kLimits{512, 256};

struct Reading {
  std::vector<std::string> Requests;  // method, target and body of each request read
  int Refusal = 0;                    // the status that ended the connection, or 0
};

void CheckRequest(const http::Request& r) {
  fuzz::Check(r.body().size() <= kLimits.BodyLimit, "a body read keeps to the limit");
  const bool length = r.find(http::Field::content_length) != r.end();
  const bool coding = r.find(http::Field::transfer_encoding) != r.end();
  fuzz::Check(!(length && coding), "no request read has both a length and a coding");
  if (length) {
    // Equal lengths may come as a list: "4, 4".
    std::string value(r[http::Field::content_length]);
    value = value.substr(0, value.find(','));
    fuzz::Check(std::strtoull(value.c_str(), nullptr, 10) == r.body().size(),
                "a body read is as long as its Content-Length says", value);
  }
}

// Reads Bytes handing the reader at most Piece bytes more each time, as a connection whose
// reads return that much would.
Reading Read(std::string_view bytes, std::size_t piece) {
  Reading out;
  http::RequestReader reader(kLimits);
  std::string buffered;
  std::size_t offered = 0;
  while (true) {
    std::size_t used = 0;
    const auto progress = reader.Read(buffered, used);
    buffered.erase(0, used);
    if (progress == http::RequestReader::Progress::Refused) {
      out.Refusal = static_cast<int>(reader.Refused().Code);
      return out;
    }
    if (progress == http::RequestReader::Progress::Complete) {
      const http::Request r = reader.TakeRequest();
      CheckRequest(r);
      out.Requests.push_back(std::string(r.method_string()) + " " + std::string(r.target()) + " " +
                             r.body());
      continue;
    }
    if (offered == bytes.size()) return out;
    const std::size_t more = std::min(piece, bytes.size() - offered);
    buffered.append(bytes.substr(offered, more));
    offered += more;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  // The first byte chooses the size of the pieces; the rest is the connection's bytes.
  const std::size_t piece = 1 + data[0] % 64;
  const std::string_view bytes = fuzz::Text(data + 1, size - 1);
  const Reading whole = Read(bytes, bytes.size() + 1);
  const Reading pieces = Read(bytes, piece);
  fuzz::Check(whole.Requests == pieces.Requests && whole.Refusal == pieces.Refusal,
              "bytes read in pieces are read as they are read at once", std::string(bytes));
  return 0;
}

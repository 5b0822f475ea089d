// Delta packets as an apply sends them.
#include "fuzz/PacketChecks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  mac::fuzz::CheckPacketText(mac::fuzz::Text(data, size), &mac::DecodeDelta, &mac::EncodeDelta);
  return 0;
}

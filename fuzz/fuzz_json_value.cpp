// Values and value lists as remote calls pass their arguments and results.
#include <type_traits>
#include <string>
#include <vector>

#include "fuzz/PacketChecks.h"
#include "platform/data/JsonReader.h"
#include "platform/data/JsonWriter.h"

namespace {

using namespace mac;

std::string Written(const std::vector<Variant>& values, bool asList) {
  JsonWriter w;
  if (asList) w.BeginArray();
  for (const Variant& v : values) w.Value(v);
  if (asList) w.EndArray();
  return w.Take();
}

// Whatever was read is written back, and that text reads as the same values and writes the
// same text again.
template <typename Decoded>
void CheckRoundTrip(const std::vector<Variant>& values, bool asList, Decoded (*decode)(std::string_view)) {
  for (const Variant& v : values) fuzz::CheckShape(v);
  std::string text;
  try {
    text = Written(values, asList);
  } catch (const EConvertError& e) {
    fuzz::Violated("a decoded value can be written", e.what());
  }
  std::vector<Variant> again;
  try {
    if constexpr (std::is_same_v<Decoded, Variant>)
      again = {decode(text)};
    else
      again = decode(text);
  } catch (const EConvertError& e) {
    fuzz::Violated("a written value decodes", std::string(e.what()) + "\n" + text);
  }
  fuzz::Check(again == values, "decoding the written value gives the same value", text);
  fuzz::Check(Written(again, asList) == text, "writing is stable", text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view json = fuzz::Text(data, size);
  if (const auto value = fuzz::Attempt<EConvertError>([&] { return DecodeJsonValue(json); }))
    CheckRoundTrip({*value}, false, &DecodeJsonValue);
  if (const auto list = fuzz::Attempt<EConvertError>([&] { return DecodeJsonArray(json); }))
    CheckRoundTrip(*list, true, &DecodeJsonArray);
  return 0;
}

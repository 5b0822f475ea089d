// Edit masks of any text, and any text typed or assigned through them. The input is the mask,
// a line feed, then the text.
#include <string>
#include <vector>

#include "fuzz/FuzzCheck.h"
#include "platform/text/EditMask.h"
#include "platform/text/Utf8.h"

namespace {

using namespace mac;

// The shown text has one character per position, and each literal stands where the mask has it.
void CheckShown(const EditMask& mask, const std::string& shown) {
  const std::vector<char32_t> chars = Utf8Decode(shown);
  fuzz::Check(chars.size() == mask.Positions().size(),
              "the shown text has as many characters as the mask has positions", shown);
  for (std::size_t i = 0; i < chars.size(); ++i) {
    const MaskPosition& p = mask.Positions()[i];
    if (p.Kind == MaskCharKind::Literal)
      fuzz::Check(chars[i] == p.Literal, "literals are shown where the mask has them", shown);
  }
}

// A character a position takes is taken again as it was stored: the case rule is applied once.
void CheckAccept(const EditMask& mask, const std::vector<char32_t>& typed) {
  for (std::size_t pos = 0; pos < mask.Positions().size(); ++pos) {
    for (char32_t c : typed) {
      const std::optional<char32_t> stored = mask.Accept(pos, c);
      if (!stored) continue;
      fuzz::Check(mask.Accept(pos, *stored) == stored, "a stored character is taken as it is");
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input = fuzz::Text(data, size);
  const std::size_t split = input.find('\n');
  const std::string_view maskText = input.substr(0, split);
  const std::string_view text = split == std::string_view::npos ? std::string_view() : input.substr(split + 1);

  const EditMask mask(maskText);
  fuzz::Check(mask.InputCount() <= mask.Positions().size(), "input positions are positions");
  const std::string value = mask.Apply(text);
  if (mask.Empty()) {
    fuzz::Check(value == text && mask.Display(text) == text, "no mask leaves the text as it is");
    return 0;
  }
  fuzz::Check(mask.Apply(value) == value, "a stored value keeps its value when assigned again",
              value);
  CheckShown(mask, mask.Display(text));
  CheckShown(mask, FormatMaskText(maskText, value));
  if (mask.Complete(text))
    fuzz::Check(mask.Complete(value), "the stored value of a complete text is complete", value);
  if (mask.Full(value))
    fuzz::Check(mask.Apply(value + "0") == value && mask.Apply(value + "a") == value,
                "a full value takes no more characters", value);
  // A few characters are enough to exercise every position's rule.
  std::vector<char32_t> typed = Utf8Decode(text);
  if (typed.size() > 8) typed.resize(8);
  CheckAccept(mask, typed);
  return 0;
}

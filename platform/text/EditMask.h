#pragma once
// Edit masks "mask;save-literals;blank". One engine serves the masked edit's input rules and
// FormatMaskText.
//   >  upper case from here     <  lower case from here     <>  case as typed
//   \  the next character is a literal
//   L  letter, required      l  letter, optional
//   A  letter or digit, req. a  letter or digit, optional
//   C  any character, req.   c  any character, optional
//   0  digit, required       9  digit, optional
//   #  digit or sign, optional
//   :  the time separator    /  the date separator
//   !  no position (kept for masks written with it)
//   any other character is a literal.
// The second section is '0' when literals are not saved with the value ('1' or absent: saved),
// the third is the character shown for a blank position (default '_').
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mac {

enum class MaskCharKind { Literal, Letter, LetterOrDigit, Any, Digit, DigitOrSign };
enum class MaskCase { AsTyped, Upper, Lower };

struct MaskPosition {
  MaskCharKind Kind = MaskCharKind::Literal;
  bool Required = false;
  MaskCase Case = MaskCase::AsTyped;
  char32_t Literal = 0;  // for Literal positions
};

class EditMask {
public:
  EditMask() = default;
  explicit EditMask(std::string_view mask);

  bool Empty() const { return positions_.empty(); }
  const std::vector<MaskPosition>& Positions() const { return positions_; }
  bool SaveLiterals() const { return saveLiterals_; }
  char32_t BlankChar() const { return blank_; }
  // Number of input (non-literal) positions.
  std::size_t InputCount() const;

  // Whether c may stand at position pos, and the character as stored (case applied).
  std::optional<char32_t> Accept(std::size_t pos, char32_t c) const;

  // The content of a masked text: one slot per position, literals always filled with their
  // character, input positions filled or empty. The masked edit keeps its text this way.
  using Slots = std::vector<std::optional<char32_t>>;
  // Places a text into the slots (the rule of Apply); `typed` gets the number of positions
  // the text reached, which is where the caret stands after typing it.
  Slots Place(std::string_view text, std::size_t* typed = nullptr) const;
  // The value as stored: literals only when saved, a blank for an empty position inside the
  // value, nothing after the last filled input position (but a closing run of literals once
  // the last input position is filled).
  std::string Stored(const Slots& slots) const;
  // The text as shown: every position, the blank character in empty input positions.
  std::string Shown(const Slots& slots) const;

  // Applies the mask to a typed or assigned text: each character goes to the next position
  // that accepts it (a literal of the mask typed where the mask has it moves past it); a
  // character that fits nowhere ends the input there. Returns the value as stored (without
  // literals when they are not saved, trailing blanks removed).
  std::string Apply(std::string_view text) const;
  // Whether another character can still be taken after the value (the edit refuses more).
  bool Full(std::string_view value) const;
  // The text shown for a stored value: literals in place, blank character in empty positions.
  std::string Display(std::string_view value) const;
  // Whether every required position is filled.
  bool Complete(std::string_view value) const;

private:
  std::vector<MaskPosition> positions_;
  bool saveLiterals_ = true;
  char32_t blank_ = U'_';
};

// The value formatted through the mask the way a masked edit shows it.
std::string FormatMaskText(std::string_view mask, std::string_view value);

}  // namespace mac

/*
 * Turns an edit mask into a row of positions, literals and input places, and fits texts to it. The
 * constructor builds the row; the methods after it only read it. Placing a text gives one slot per
 * position, empty where an input place got no character, and from these slots come both the stored
 * value and the displayed text. The two checks of a value place it again in the same way.
 */
#include "platform/text/EditMask.h"

#include "platform/text/FormatSettings.h"
#include "platform/text/Utf8.h"

namespace mac {

namespace {

// The mask's sections split at the separators that no '\' escapes: mask, save-literals, blank.
std::vector<std::string_view> SplitMask(std::string_view mask) {
  std::vector<std::string_view> out;
  std::size_t start = 0;
  for (std::size_t i = 0; i < mask.size(); ++i) {
    if (mask[i] == '\\') {
      // Steps over the escaped character, so "\;" does not split. The backslash stays in the
      // section for the constructor to interpret.
      ++i;
    } else if (mask[i] == ';' && out.size() < 2) {
      out.push_back(mask.substr(start, i - start));
      start = i + 1;
    }
  }
  out.push_back(mask.substr(start));
  return out;
}

MaskPosition InputPosition(MaskCharKind kind, bool required, MaskCase c) {
  MaskPosition p;
  p.Kind = kind;
  p.Required = required;
  p.Case = c;
  return p;
}

MaskPosition LiteralPosition(char32_t c) {
  MaskPosition p;
  p.Literal = c;
  return p;
}

bool Fits(MaskCharKind kind, char32_t c) {
  switch (kind) {
    case MaskCharKind::Letter: return IsLetter(c);
    case MaskCharKind::LetterOrDigit: return IsLetter(c) || IsDigit(c);
    case MaskCharKind::Any: return c >= 0x20 && c != 0x7F;
    case MaskCharKind::Digit: return IsDigit(c);
    case MaskCharKind::DigitOrSign: return IsDigit(c) || c == U'+' || c == U'-';
    case MaskCharKind::Literal: break;
  }
  return false;
}

}  // namespace

EditMask::EditMask(std::string_view mask) {
  const std::vector<std::string_view> sections = SplitMask(mask);
  // Literals are dropped from stored values only for exactly "0"; an empty section keeps them.
  if (sections.size() > 1) saveLiterals_ = sections[1] != "0";
  if (sections.size() > 2 && !sections[2].empty()) blank_ = Utf8Decode(sections[2]).front();

  // The separators are taken from the settings now, so a later change of settings does not reach a
  // mask already built.
  const TFormatSettings& fs = FormatSettings();
  const std::vector<char32_t> cps = Utf8Decode(sections[0]);
  // Applies to the input positions that follow, until the next '>' or '<'.
  MaskCase current = MaskCase::AsTyped;
  for (std::size_t i = 0; i < cps.size(); ++i) {
    const char32_t c = cps[i];
    const bool nextIs = i + 1 < cps.size();
    switch (c) {
      case U'\\':
        // The escaped character is consumed here and becomes a literal even if it is a mask
        // letter. A backslash at the very end adds nothing.
        if (nextIs) positions_.push_back(LiteralPosition(cps[++i]));
        break;
      case U'>': current = MaskCase::Upper; break;
      case U'<':
        // "<>" turns case changes off.
        if (nextIs && cps[i + 1] == U'>') {
          current = MaskCase::AsTyped;
          ++i;
        } else {
          current = MaskCase::Lower;
        }
        break;
      // Recognized so that it does not become a literal; it adds no position.
      case U'!': break;
      case U'L': positions_.push_back(InputPosition(MaskCharKind::Letter, true, current)); break;
      case U'l': positions_.push_back(InputPosition(MaskCharKind::Letter, false, current)); break;
      case U'A':
        positions_.push_back(InputPosition(MaskCharKind::LetterOrDigit, true, current));
        break;
      case U'a':
        positions_.push_back(InputPosition(MaskCharKind::LetterOrDigit, false, current));
        break;
      case U'C': positions_.push_back(InputPosition(MaskCharKind::Any, true, current)); break;
      case U'c': positions_.push_back(InputPosition(MaskCharKind::Any, false, current)); break;
      case U'0': positions_.push_back(InputPosition(MaskCharKind::Digit, true, current)); break;
      case U'9': positions_.push_back(InputPosition(MaskCharKind::Digit, false, current)); break;
      case U'#':
        positions_.push_back(InputPosition(MaskCharKind::DigitOrSign, false, current));
        break;
      case U':':
        positions_.push_back(LiteralPosition(static_cast<unsigned char>(fs.TimeSeparator)));
        break;
      case U'/':
        positions_.push_back(LiteralPosition(static_cast<unsigned char>(fs.DateSeparator)));
        break;
      default: positions_.push_back(LiteralPosition(c)); break;
    }
  }
}

std::size_t EditMask::InputCount() const {
  std::size_t n = 0;
  for (const MaskPosition& p : positions_) n += p.Kind != MaskCharKind::Literal;
  return n;
}

// Gives the character as it would be stored, or nothing if the position refuses it. Under ">L" an
// 'a' comes back as 'A'. A literal position takes just its own character.
std::optional<char32_t> EditMask::Accept(std::size_t pos, char32_t c) const {
  if (pos >= positions_.size()) return std::nullopt;
  const MaskPosition& p = positions_[pos];
  if (p.Kind == MaskCharKind::Literal) {
    if (c == p.Literal) return c;
    return std::nullopt;
  }
  // Tests the character as typed; the case change comes afterwards.
  if (!Fits(p.Kind, c)) return std::nullopt;
  switch (p.Case) {
    case MaskCase::Upper: return UpperChar(c);
    case MaskCase::Lower: return LowerChar(c);
    case MaskCase::AsTyped: break;
  }
  return c;
}

// Literal slots are filled from the start, whatever the text holds. Characters then go in from
// left to right, and the first one that finds no place ends the work, dropping the rest. `typed`,
// if given, receives the position reached, not the number of characters.
EditMask::Slots EditMask::Place(std::string_view text, std::size_t* typed) const {
  Slots slots(positions_.size());
  for (std::size_t i = 0; i < positions_.size(); ++i)
    if (positions_[i].Kind == MaskCharKind::Literal) slots[i] = positions_[i].Literal;

  // Where literals are not saved, a stored value holds input characters only: a character
  // equal to a literal is that literal only when the next input position would not take it,
  // or the value would not read back the same.
  auto nextInputTakes = [&](std::size_t from, char32_t c) {
    while (from < positions_.size() && positions_[from].Kind == MaskCharKind::Literal) ++from;
    // A space or the blank counts as taken, since it stands for an empty input place. With the
    // mask "\100;0" the value "12" therefore fills both digits, although its 1 equals the literal;
    // with literals saved, that 1 would be the literal.
    return from < positions_.size() && (Accept(from, c) || c == U' ' || c == blank_);
  };
  std::size_t pos = 0;
  for (char32_t c : Utf8Decode(text)) {
    bool placed = false;
    while (pos < positions_.size() && !placed) {
      const MaskPosition& p = positions_[pos];
      if (p.Kind == MaskCharKind::Literal) {
        // The mask writes its literals itself; one typed where it stands is taken as it.
        placed = c == p.Literal && (saveLiterals_ || !nextInputTakes(pos, c));
        // Moves past the literal whether or not the character matched; an unmatched character is
        // tried at the next position, so "1234" fills "00/00" without the separator.
        ++pos;
        continue;
      }
      // Asked before the test for blanks, so that a position taking any printable character stores
      // a typed space instead of staying empty.
      if (const std::optional<char32_t> stored = Accept(pos, c)) {
        slots[pos] = *stored;
      } else if (c != U' ' && c != blank_) {
        // A space or the blank uses up its position and leaves the slot empty; another misfit
        // stops here, with the position still on the place that refused it.
        break;
      }
      placed = true;
      ++pos;
    }
    if (!placed) break;
  }
  if (typed) *typed = pos;
  return slots;
}

// Cuts the value after its last filled input place. Literals beyond that are added only when no
// empty input place follows: "12" in "00-" gives "12-", but in "00-00" it stays "12" (literals
// saved). `inputAfter` holds whether such an empty place was seen.
std::string EditMask::Stored(const Slots& slots) const {
  std::size_t end = 0;
  bool inputAfter = false;
  for (std::size_t i = 0; i < positions_.size(); ++i) {
    if (positions_[i].Kind == MaskCharKind::Literal) continue;
    if (slots[i]) {
      end = i + 1;
      inputAfter = false;
    } else {
      inputAfter = true;
    }
  }
  // Without input there is no value, even if the mask has literals to save.
  if (end == 0) return {};
  if (!inputAfter) end = positions_.size();

  std::vector<char32_t> out;
  for (std::size_t i = 0; i < end; ++i) {
    if (positions_[i].Kind == MaskCharKind::Literal) {
      if (saveLiterals_) out.push_back(positions_[i].Literal);
    } else {
      // An empty place inside the value is kept as a space, so that the characters after it return
      // to their own positions when the value is placed again.
      out.push_back(slots[i] ? *slots[i] : U' ');
    }
  }
  return Utf8Encode(out);
}

std::string EditMask::Shown(const Slots& slots) const {
  std::vector<char32_t> out;
  out.reserve(positions_.size());
  // Place has already filled the literal slots, so the blank appears just at empty input places.
  for (std::size_t i = 0; i < positions_.size(); ++i) out.push_back(slots[i] ? *slots[i] : blank_);
  return Utf8Encode(out);
}

std::string EditMask::Apply(std::string_view text) const {
  if (Empty()) return std::string(text);
  return Stored(Place(text));
}

// True when placing the value leaves no input position after the point reached. A place passed
// over with a space or the blank counts as used, unlike in Complete.
bool EditMask::Full(std::string_view value) const {
  if (Empty()) return false;
  std::size_t typed = 0;
  Place(value, &typed);
  for (std::size_t i = typed; i < positions_.size(); ++i)
    if (positions_[i].Kind != MaskCharKind::Literal) return false;
  return true;
}

std::string EditMask::Display(std::string_view value) const {
  if (Empty()) return std::string(value);
  return Shown(Place(value));
}

// Looks at required places alone, and they must hold a character. With the mask "99" the value "1"
// is complete but not full.
bool EditMask::Complete(std::string_view value) const {
  const Slots slots = Place(value);
  for (std::size_t i = 0; i < positions_.size(); ++i)
    if (positions_[i].Required && !slots[i]) return false;
  return true;
}

// Parses the mask on each call; for many values under one mask, a kept EditMask spares that work.
std::string FormatMaskText(std::string_view mask, std::string_view value) {
  return EditMask(mask).Display(value);
}

}  // namespace mac

#pragma once
// Small text routines the screens use on what the user typed.
#include <string>
#include <string_view>

namespace mac {

// True when the text is empty or holds only blanks (a masked edit shows its blank positions
// as blanks, which the user sees as nothing typed).
bool EmptyString(std::string_view text);

// A code adjusted to the width of its column: a code of digits only that is shorter than the
// width is filled with leading zeros ("1" -> "0001"); surrounding blanks are dropped first.
// Any other text (letters in it, already as long as the width, empty) is returned as it is.
std::string Ajusta(std::string_view text, int width);

}  // namespace mac

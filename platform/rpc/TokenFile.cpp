/*
 * Loads a whole file and returns the token in it, with blanks and control characters trimmed from
 * both ends. An unreadable file, an empty remainder or a blank inside the token raises
 * TokenFileError with the file's name but not its content.
 */
#include "platform/rpc/TokenFile.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace mac {

namespace {

// Takes an unsigned char so that bytes from 0x80 up count as token characters.
bool IsBlankOrControl(unsigned char c) { return c <= ' ' || c == 0x7f; }

}  // namespace

std::string ReadTokenFile(const std::filesystem::path& file) {
  const std::string name = file.string();
  std::ifstream in(file, std::ios::binary);
  if (!in) throw TokenFileError(name + ": cannot read the token file");
  std::ostringstream content;
  content << in.rdbuf();
  const std::string text = content.str();
  const auto first = std::find_if_not(text.begin(), text.end(), IsBlankOrControl);
  const auto last = std::find_if_not(text.rbegin(), text.rend(), IsBlankOrControl).base();
  // For " abc\n" first is at 1 and last at 4, giving "abc". With nothing but blanks, first is the
  // end and last the beginning.
  if (first >= last) throw TokenFileError(name + ": the token file holds no token");
  std::string token(first, last);
  if (std::any_of(token.begin(), token.end(), IsBlankOrControl))
    throw TokenFileError(name + ": the token must be one line without blanks");
  return token;
}

}  // namespace mac

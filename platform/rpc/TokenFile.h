#pragma once
// The bearer-token file that the host and the application server both read: the whole file,
// blanks and line ends around the token dropped, so that a file written by any editor (a
// trailing tab, CRLF line ends) gives the same token on both sides.
#include <filesystem>
#include <stdexcept>
#include <string>

namespace mac {

// What is wrong with a token file; the message names the file and never shows its content.
class TokenFileError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// The token in `file`. Throws TokenFileError when the file cannot be read, holds no token, or
// holds more than one line or a blank inside the token (it travels in a request header, where
// a blank or control character would split or forge headers).
std::string ReadTokenFile(const std::filesystem::path& file);

}  // namespace mac

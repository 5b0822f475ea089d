#pragma once
// What a client sent, made fit for a log line, the same way in every server: a control
// character is written as \xNN, so that no text can start a forged line, and a text past
// `limit` bytes is cut (at a character's start) and marked with "...", so that none floods
// the log. Other bytes, UTF-8 text among them, stay as they are.
#include <cstddef>
#include <string>
#include <string_view>

namespace mac {

std::string LogText(std::string_view text, std::size_t limit = std::string_view::npos);

}  // namespace mac

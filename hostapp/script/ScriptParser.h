#pragma once
// Reads a host script: one step a line, '#' starts a comment, texts in double quotes
// (a backslash takes the next character as it is, so \" and \\ stand for " and \).
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "hostapp/script/ScriptStep.h"

namespace mac::hostapp::script {

class ScriptSyntaxError : public std::runtime_error {
public:
  ScriptSyntaxError(int line, const std::string& message);
  int Line() const { return line_; }

private:
  int line_;
};

// Every step of the script, in order; throws ScriptSyntaxError at the first bad line.
std::vector<Step> ParseScript(std::string_view text);

// A key name: Tab, Enter, Esc, Backspace, Space, Delete, Insert, Home, End, Left, Right, Up,
// Down, PgUp, PgDn, F1-F12, a letter or a digit, each with any of the prefixes Shift+,
// Ctrl+ and Alt+. Throws std::invalid_argument for anything else.
KeyChord ParseKey(std::string_view name);

}  // namespace mac::hostapp::script

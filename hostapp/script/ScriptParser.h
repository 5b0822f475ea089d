#pragma once
// Reads a host script: one step a line, '#' starts a comment, texts in double quotes
// (a backslash takes the next character as it is, so \" and \\ stand for " and \).
// Key names are the platform's (ParseKeyName): Tab, Shift+Tab, Enter, Esc, F9, Ctrl+Delete, ...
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

}  // namespace mac::hostapp::script

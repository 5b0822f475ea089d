#pragma once
// Text put into an HTML page as text, never as markup.
#include <string>
#include <string_view>

namespace mac {

// &, <, >, " and ' as their character references.
std::string HtmlEscaped(std::string_view text);

}  // namespace mac

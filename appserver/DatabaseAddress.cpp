#include "appserver/DatabaseAddress.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <stdexcept>

#include "platform/text/PercentEncoding.h"

namespace mac::appserver {

namespace {

bool StartsWith(std::string_view s, std::string_view prefix) {
  return s.substr(0, prefix.size()) == prefix;
}

// The end of a keyword's or parameter's value starting at Begin: a quoted value ends at its
// closing quote, a bare one at a blank or the next parameter.
std::size_t ValueEnd(std::string_view text, std::size_t begin) {
  if (begin < text.size() && text[begin] == '\'') {
    for (std::size_t i = begin + 1; i < text.size(); ++i) {
      if (text[i] == '\\') ++i;
      else if (text[i] == '\'') return i + 1;
    }
    return text.size();
  }
  std::size_t i = begin;
  while (i < text.size() && text[i] != ' ' && text[i] != '\t' && text[i] != '&') ++i;
  return i;
}

// A libpq keyword value, quoted so that blanks and quotes in it stay part of it. A bad escape
// is refused rather than passed on as it stands (the value, a password maybe, is not shown).
std::string Keyword(const char* key, std::string_view value) {
  const std::optional<std::string> decoded = PercentDecode(value);
  if (!decoded)
    throw std::invalid_argument(std::string("The PostgreSQL address has a '%' not followed by two "
                                            "hexadecimal digits in its ") + key);
  std::string out = std::string(key) + "='";
  for (char c : *decoded) {
    if (c == '\\' || c == '\'') out += '\\';
    out += c;
  }
  return out + "' ";
}

// "postgresql://user:password@host:port/dbname?param=value&..." in libpq's keyword form,
// which SOCI passes on as it stands.
std::string PostgresKeywords(std::string_view uri) {
  std::string_view rest = uri.substr(uri.find("://") + 3);
  std::string query;
  if (const auto q = rest.find('?'); q != std::string_view::npos) {
    query = std::string(rest.substr(q + 1));
    rest = rest.substr(0, q);
  }
  std::string_view db;
  if (const auto slash = rest.find('/'); slash != std::string_view::npos) {
    db = rest.substr(slash + 1);
    rest = rest.substr(0, slash);
  }
  std::string out;
  if (const auto at = rest.rfind('@'); at != std::string_view::npos) {
    std::string_view credentials = rest.substr(0, at);
    rest = rest.substr(at + 1);
    const auto colon = credentials.find(':');
    out += Keyword("user", credentials.substr(0, colon));
    if (colon != std::string_view::npos) out += Keyword("password", credentials.substr(colon + 1));
  }
  std::string_view host = rest, port;
  if (const auto colon = rest.rfind(':'); colon != std::string_view::npos && rest.find(']') == std::string_view::npos) {
    host = rest.substr(0, colon);
    port = rest.substr(colon + 1);
  }
  if (!host.empty()) out += Keyword("host", host);
  if (!port.empty()) out += Keyword("port", port);
  if (!db.empty()) out += Keyword("dbname", db);
  std::size_t start = 0;
  while (start < query.size()) {
    const auto end = std::min(query.find('&', start), query.size());
    const std::string pair = query.substr(start, end - start);
    if (const auto eq = pair.find('='); eq != std::string::npos && eq > 0)
      out += Keyword(pair.substr(0, eq).c_str(), std::string_view(pair).substr(eq + 1));
    start = end + 1;
  }
  if (!out.empty()) out.pop_back();
  return out;
}

}  // namespace

std::string MaskPasswords(std::string_view text) {
  std::string out(text);
  if (const auto scheme = out.find("://"); scheme != std::string::npos) {
    // The last '@' ends the user information, even of a password holding one unescaped.
    const auto at = out.rfind('@');
    const auto colon = out.find(':', scheme + 3);
    if (at != std::string::npos && colon != std::string::npos && colon < at)
      out.replace(colon + 1, at - colon - 1, "***");
  }
  std::string lower = out;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  constexpr std::string_view kKey = "password";
  for (std::size_t found = lower.find(kKey); found != std::string::npos;
       found = lower.find(kKey, found + 1)) {
    std::size_t i = found + kKey.size();
    while (i < out.size() && out[i] == ' ') ++i;
    if (i >= out.size() || out[i] != '=') continue;
    ++i;
    while (i < out.size() && out[i] == ' ') ++i;
    const std::size_t end = ValueEnd(out, i);
    out.replace(i, end - i, "***");
    lower.replace(i, end - i, "***");
  }
  return out;
}

DatabaseAddress ParseDatabaseAddress(std::string_view text) {
  if (StartsWith(text, "sqlite:")) {
    std::string path(text.substr(7));
    if (StartsWith(path, "//")) path.erase(0, 2);  // "sqlite://PATH" reads the same
    if (path.empty()) throw std::invalid_argument("The SQLite address names no file: sqlite:PATH");
    return {Backend::SQLite, path, "sqlite:" + path};
  }
  if (StartsWith(text, "postgresql://") || StartsWith(text, "postgres://")) {
    return {Backend::PostgreSQL, PostgresKeywords(text), MaskPasswords(text)};
  }
  // libpq's keywords, as they stand: "host=db dbname=mac user=mac".
  if (text.find("://") == std::string_view::npos && text.find('=') != std::string_view::npos &&
      text.find('=') > 0)
    return {Backend::PostgreSQL, std::string(text), MaskPasswords(text)};
  throw std::invalid_argument("Unknown database address \"" + MaskPasswords(text) +
                              "\": use sqlite:PATH, postgresql://... or libpq's keywords");
}

}  // namespace mac::appserver

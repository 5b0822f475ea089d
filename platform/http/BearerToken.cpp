/*
 * Tests the scheme as a plain prefix, then hands everything after it to the comparison.
 */
#include "platform/http/BearerToken.h"

#include <cctype>

#include "platform/text/ConstantTime.h"

namespace mac::http {

bool CarriesBearerToken(const Request& request, std::string_view token) {
  const auto value = request[Field::authorization];
  const std::string_view header(value.data(), value.size());
  constexpr std::string_view kScheme = "bearer ";
  // An absent or short header stops here, so the loop cannot index past its end.
  if (header.size() < kScheme.size()) return false;
  for (std::size_t i = 0; i < kScheme.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(header[i])) != kScheme[i]) return false;
  return ConstantTimeEquals(header.substr(kScheme.size()), token);
}

}  // namespace mac::http

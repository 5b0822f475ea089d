/*
 * Checks that HOST:PORT texts are split into a host and a port, written back unchanged, and
 * refused when malformed.
 */
#include "platform/settings/HostPort.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace mac::settings {
namespace {

// The brackets of an IPv6 address are not part of Host; HostPortText puts them back. Ports 0 and
// 65535 are the ends of the range.
TEST(HostPort, ReadsNamesIPv4AndBracketedIPv6) {
  struct Case {
    const char* Text;
    const char* Host;
    int Port;
  } cases[] = {
      {"127.0.0.1:8211", "127.0.0.1", 8211},
      {"[::1]:9000", "::1", 9000},
      {"db.internal:0", "db.internal", 0},
      {"localhost:65535", "localhost", 65535},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    const HostPort a = ParseHostPort(c.Text);
    EXPECT_EQ(a.Host, c.Host);
    EXPECT_EQ(a.Port, c.Port);
    EXPECT_EQ(HostPortText(a), c.Text) << "written back as it was read";
  }
}

// Without brackets, "::1:8300" could be an address alone or an address with a port, so it is
// refused.
TEST(HostPort, RefusesWhatIsNotOneHostAndOnePort) {
  for (const char* bad : {"8300", ":8300", "::1:8300", "[::1]", "host:", "host:65536", "host:http", "host:-1",
                          "host: 80", "[]:80", ""}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(ParseHostPort(bad), std::invalid_argument);
  }
}

}  // namespace
}  // namespace mac::settings

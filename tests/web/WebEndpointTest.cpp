/*
 * Checks the address forms ParseWebEndpoint reads and the texts it refuses by throwing
 * std::invalid_argument.
 */
#include "hostapp/web/WebEndpoint.h"

#include <gtest/gtest.h>

namespace mac::hostapp::web {
namespace {

TEST(WebEndpoint, ReadsEachFormOfTheAddress) {
  struct Case {
    const char* Text;
    bool Unix;
    const char* Address;
    unsigned short Port;
    const char* Path;
  };
  const Case cases[] = {
      {"8080", false, "127.0.0.1", 8080, ""},
      {"0", false, "127.0.0.1", 0, ""},
      {"0.0.0.0:8443", false, "0.0.0.0", 8443, ""},
      {"[::1]:9000", false, "::1", 9000, ""},
      {"localhost:81", false, "localhost", 81, ""},
      {"unix:/run/mac/s1.sock", true, "127.0.0.1", 0, "/run/mac/s1.sock"},
  };
  for (const Case& c : cases) {
    const WebEndpoint e = ParseWebEndpoint(c.Text);
    EXPECT_EQ(e.Unix, c.Unix) << c.Text;
    EXPECT_EQ(e.Address, c.Address) << c.Text;
    EXPECT_EQ(e.Port, c.Port) << c.Text;
    EXPECT_EQ(e.Path, c.Path) << c.Text;
  }
}

TEST(WebEndpoint, RefusesWhatIsNoAddress) {
  // 65536 is one above the highest port, and host.example is refused although localhost is taken,
  // as is a dotted address of three parts.
  for (const char* text : {"", "http", "65536", "-1", "8080x", ":8080", "unix:", "host.example:80", "1.2.3:80"})
    EXPECT_THROW(ParseWebEndpoint(text), std::invalid_argument) << text;
}

}  // namespace
}  // namespace mac::hostapp::web

/*
 * Holds IsLoopbackHost to two lists of hosts, one it must accept and one it must refuse.
 */
#include "platform/http/Loopback.h"

#include <gtest/gtest.h>

namespace mac::http {
namespace {

TEST(IsLoopbackHost, IsThisMachineOnlyAndLiteralsOnly) {
  for (const char* host : {"127.0.0.1", "127.1.2.3", "127.255.255.255", "::1", "[::1]", "0:0:0:0:0:0:0:1", "localhost"})
    EXPECT_TRUE(IsLoopbackHost(host)) << host;
  // Addresses on either side of the 127 block are refused, and brackets count only around an IPv6
  // literal.
  for (const char* host : {"0.0.0.0", "10.0.0.5", "128.0.0.1", "126.255.255.255", "192.168.1.1", "::", "[::]",
                           "[127.0.0.1]", "::2", "localhost.example", "127.example.com", "127.0.0.1.nip", "127.1",
                           "[::1", "", "[]"})
    EXPECT_FALSE(IsLoopbackHost(host)) << host;
}

}  // namespace
}  // namespace mac::http

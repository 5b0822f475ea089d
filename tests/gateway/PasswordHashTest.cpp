/*
 * Checks hashing and verifying together: a hash accepts its own password alone, and a text that is
 * no hash accepts nothing.
 */
#include "gateway/PasswordHash.h"

#include <gtest/gtest.h>

namespace mac::gateway {
namespace {

TEST(PasswordHash, VerifiesOnlyTheSamePasswordAndSaltsEachHash) {
  const std::string hash = HashPassword("correto cavalo");
  EXPECT_TRUE(LooksLikePasswordHash(hash));
  EXPECT_EQ(hash.find("correto"), std::string::npos);
  EXPECT_TRUE(VerifyPassword(hash, "correto cavalo"));
  for (const char* wrong : {"correto cavalO", "correto cavalo ", "", "correto"})
    EXPECT_FALSE(VerifyPassword(hash, wrong)) << wrong;
  // The same password hashes differently each time because of the salt, so hashes cannot be
  // compared to find equal passwords.
  EXPECT_NE(HashPassword("correto cavalo"), hash);
}

TEST(PasswordHash, TextsThatAreNoHashNeverVerify) {
  for (const char* text : {"", "correto cavalo", "$argon2id$", "$2y$10$abcdefghijklmnopqrstuv"}) {
    EXPECT_FALSE(VerifyPassword(text, "correto cavalo")) << text;
    // An empty password must not match an empty or broken stored text.
    EXPECT_FALSE(VerifyPassword(text, "")) << text;
  }
  EXPECT_FALSE(LooksLikePasswordHash("correto cavalo"));
}

}  // namespace
}  // namespace mac::gateway

#pragma once
// Planners' passwords are kept only as salted, deliberately slow hashes (Argon2id through
// libsodium), so that a copied planners file does not give the passwords away.
#include <string>
#include <string_view>

namespace mac::gateway {

// Hashes with a fresh random salt; the text carries the algorithm, its cost and the salt.
std::string HashPassword(std::string_view password);

// True when `password` matches `hash`; false for a wrong password or a text that is no hash.
bool VerifyPassword(const std::string& hash, std::string_view password);

// Whether a text has the form HashPassword writes (used to check a planners file on load).
bool LooksLikePasswordHash(std::string_view text);

}  // namespace mac::gateway

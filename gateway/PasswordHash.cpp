#include "gateway/PasswordHash.h"

#include <sodium.h>

#include "gateway/Sodium.h"

namespace mac::gateway {

std::string HashPassword(std::string_view password) {
  InitSodium();
  char hash[crypto_pwhash_STRBYTES];
  // The interactive cost (64 MiB, a fraction of a second) keeps a login quick for the planner
  // and expensive for anyone guessing from a copied file.
  if (crypto_pwhash_str(hash, password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                        crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
    throw std::runtime_error("Not enough memory to hash the password");
  return hash;
}

bool VerifyPassword(const std::string& hash, std::string_view password) {
  InitSodium();
  if (!LooksLikePasswordHash(hash)) return false;
  return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

bool LooksLikePasswordHash(std::string_view text) {
  return text.size() < crypto_pwhash_STRBYTES && text.starts_with(crypto_pwhash_STRPREFIX);
}

}  // namespace mac::gateway

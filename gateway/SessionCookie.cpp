/*
 * Makes session ids and the signed texts that carry them to the browser and back. A cookie value
 * is the id and its HMAC-SHA256, each in URL-safe base64 with a dot between; Decode takes it apart
 * and gives the id back only if the hash fits. Form tokens are hashes under the same key, computed
 * again for the comparison, so the signer keeps nothing but its key. The header functions put such
 * a value into a Set-Cookie text.
 */
#include "gateway/SessionCookie.h"

#include <cstring>
#include <stdexcept>

#include "gateway/Sodium.h"

namespace mac::gateway {
namespace {

constexpr std::size_t kIdBytes = 32;
constexpr int kBase64 = sodium_base64_VARIANT_URLSAFE_NO_PADDING;

std::string ToBase64(const unsigned char* data, std::size_t size) {
  // The length includes the closing zero byte: 32 bytes need 44, and the resize below leaves the
  // 43 characters.
  std::string out(sodium_base64_ENCODED_LEN(size, kBase64), '\0');
  sodium_bin2base64(out.data(), out.size(), data, size, kBase64);
  out.resize(std::strlen(out.c_str()));
  return out;
}

// Accepts the text only if all of it decodes to exactly `expected` bytes. As `end` is passed,
// libsodium stops at the first foreign character without reporting an error, so the test of `end`
// is what refuses trailing text; the test of `size` refuses a short one.
std::optional<std::string> FromBase64(std::string_view text, std::size_t expected) {
  std::string out(expected, '\0');
  std::size_t size = 0;
  const char* end = nullptr;
  if (sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), text.data(), text.size(),
                        nullptr, &size, &end, kBase64) != 0 ||
      end != text.data() + text.size() || size != expected)
    return std::nullopt;
  return out;
}

}  // namespace

SessionId NewSessionId() {
  InitSodium();
  SessionId id(kIdBytes, '\0');
  randombytes_buf(id.data(), id.size());
  return id;
}

CookieSigner::CookieSigner() {
  InitSodium();
  crypto_auth_hmacsha256_keygen(key_.data());
}

CookieSigner::CookieSigner(std::string_view key) {
  InitSodium();
  // Must come before the memcpy, which reads 32 bytes whatever the view holds.
  if (key.size() != key_.size()) throw std::invalid_argument("a cookie key has 32 bytes");
  std::memcpy(key_.data(), key.data(), key_.size());
}

std::string CookieSigner::Encode(const SessionId& id) const {
  unsigned char mac[crypto_auth_hmacsha256_BYTES];
  const auto* bytes = reinterpret_cast<const unsigned char*>(id.data());
  crypto_auth_hmacsha256(mac, bytes, id.size(), key_.data());
  return ToBase64(bytes, id.size()) + "." + ToBase64(mac, sizeof mac);
}

std::optional<SessionId> CookieSigner::Decode(std::string_view cookieValue) const {
  // The dot is not in the base64 alphabet used, so the first one is the separator; a second makes
  // the hash part fail to decode.
  const auto dot = cookieValue.find('.');
  if (dot == std::string_view::npos) return std::nullopt;
  auto id = FromBase64(cookieValue.substr(0, dot), kIdBytes);
  auto mac = FromBase64(cookieValue.substr(dot + 1), crypto_auth_hmacsha256_BYTES);
  if (!id || !mac) return std::nullopt;
  // Reads a full 32 bytes from `mac`, which the length check in FromBase64 guarantees.
  if (crypto_auth_hmacsha256_verify(reinterpret_cast<const unsigned char*>(mac->data()),
                                    reinterpret_cast<const unsigned char*>(id->data()), id->size(),
                                    key_.data()) != 0)
    return std::nullopt;
  return id;
}

namespace {
// The zero byte keeps the two parts apart: without it "ab" with "c" and "a" with "bc" would give
// one token. This holds as long as a purpose contains no zero byte itself; `boundTo` may, being
// raw bytes.
std::string FormMessage(std::string_view purpose, std::string_view boundTo) {
  return std::string(purpose) + '\0' + std::string(boundTo);
}
}  // namespace

std::string CookieSigner::FormToken(std::string_view purpose, std::string_view boundTo) const {
  const std::string message = FormMessage(purpose, boundTo);
  unsigned char mac[crypto_auth_hmacsha256_BYTES];
  crypto_auth_hmacsha256(mac, reinterpret_cast<const unsigned char*>(message.data()), message.size(), key_.data());
  return ToBase64(mac, sizeof mac);
}

// Nothing is recorded about a token, so it matches as often as it is sent while key, purpose and
// binding stay the same.
bool CookieSigner::FormTokenMatches(std::string_view purpose, std::string_view boundTo, std::string_view token) const {
  const auto mac = FromBase64(token, crypto_auth_hmacsha256_BYTES);
  if (!mac) return false;
  const std::string message = FormMessage(purpose, boundTo);
  return crypto_auth_hmacsha256_verify(reinterpret_cast<const unsigned char*>(mac->data()),
                                       reinterpret_cast<const unsigned char*>(message.data()), message.size(),
                                       key_.data()) == 0;
}

namespace {
// The value goes in unescaped, so it must hold cookie characters only, as Encode's output does.
// Without an age the browser drops the cookie when its own session ends.
std::string CookieHeader(std::string_view name, std::string_view value, bool secure) {
  std::string header = std::string(name) + "=" + std::string(value) + "; Path=/; HttpOnly; SameSite=Strict";
  if (secure) header += "; Secure";
  return header;
}
}  // namespace

std::string SessionCookieHeader(std::string_view value, bool secure) {
  return CookieHeader(kSessionCookieName, value, secure);
}

std::string LoginCookieHeader(std::string_view value, bool secure) { return CookieHeader(kLoginCookieName, value, secure); }

// The name and Path must equal those of the cookie that was set, or the browser would keep the old
// one.
std::string RemovedSessionCookieHeader(bool secure) { return SessionCookieHeader("", secure) + "; Max-Age=0"; }

}  // namespace mac::gateway

#pragma once
// What a fuzz target does with a property that does not hold: it says which one and aborts, so
// that libFuzzer keeps the input that broke it. Exceptions other than the ones a target expects
// are left to escape: an escaping exception terminates the run just the same.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <optional>
#include <string_view>

namespace mac::fuzz {

[[noreturn]] inline void Violated(const char* property, std::string_view detail = {}) {
  std::fprintf(stderr, "\nProperty does not hold: %s\n%.*s\n", property,
               static_cast<int>(detail.size()), detail.data());
  std::abort();
}

inline void Check(bool holds, const char* property, std::string_view detail = {}) {
  if (!holds) Violated(property, detail);
}

// What `read` returns, or nothing when it refuses its input the way it is meant to: with an
// `Expected` exception (or when the input asks for more memory than there is).
template <typename Expected, typename Read>
auto Attempt(Read read) -> std::optional<decltype(read())> {
  try {
    return read();
  } catch (const Expected&) {
    return std::nullopt;
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}

inline std::string_view Text(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

}  // namespace mac::fuzz

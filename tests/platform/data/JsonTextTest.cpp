// Texts written as JSON strings: every character that must be escaped is, wherever it sits
// in a text of any length, and a text that is no valid UTF-8 is refused wherever the bad
// byte sits.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/Exceptions.h"
#include "platform/data/JsonWriter.h"

namespace mac {
namespace {

// The escaping JSON asks for, one character at a time.
std::string Expected(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out += c;
        }
    }
  }
  return out + "\"";
}

std::string Written(const std::string& s) {
  JsonWriter w;
  w.String(s);
  return w.Take();
}

TEST(JsonTextTest, EscapesEachSpecialCharacterAtEveryPlaceOfTextsUpToThreeWords) {
  for (char special : {'"', '\\', '\n', '\x01', '\x1f', '\t'})
    for (std::size_t length = 1; length <= 24; ++length)
      for (std::size_t at = 0; at < length; ++at) {
        std::string s(length, 'a');
        s[at] = special;
        if (length > 2) s[length - 1] = '~';  // the last byte plain, to read past the special
        ASSERT_EQ(Written(s), Expected(s)) << "length " << length << ", at " << at;
      }
  for (std::size_t length = 0; length <= 24; ++length) {
    const std::string plain(length, 'x');
    EXPECT_EQ(Written(plain), Expected(plain));
    const std::string accented = plain + "çã" + plain;
    EXPECT_EQ(Written(accented), Expected(accented));
  }
}

TEST(JsonTextTest, RefusesABadByteWhereverItSits) {
  for (std::size_t length = 1; length <= 20; ++length)
    for (std::size_t at = 0; at < length; ++at) {
      std::string s(length, 'a');
      s[at] = '\xff';
      JsonWriter w;
      w.BeginArray();
      EXPECT_THROW(w.String(s), EConvertError) << "length " << length << ", at " << at;
      // A text refused leaves nothing written.
      EXPECT_EQ(w.str(), "[");
    }
}

}  // namespace
}  // namespace mac

// A text read once for its root members and one list: a fault anywhere refuses the whole
// text, even where nothing is taken from it, and a repeated key is found wherever it sits.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/Exceptions.h"
#include "platform/data/JsonEnvelope.h"

namespace mac {
namespace {

// Asks for the members "id" and "list", with "list" read as values. Other members are checked as
// JSON but not returned.
JsonEnvelope Read(const std::string& json) { return ReadJsonEnvelope(json, {"id", "list"}, "list"); }

// The root object adds one level to these arrays, so 1024 of them are refused below while 1023 are
// accepted.
std::string Nested(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// Each text has one fault, and several sit in places from which Read takes nothing. 1e400 is
// well-formed but exceeds what a double can hold.
TEST(JsonEnvelope, AFaultAnywhereRefusesTheText) {
  const std::vector<std::pair<const char*, std::string>> cases{
      {"a broken atom inside a listed object", R"({"id":1,"list":[{"a":{"b":tru}}]})"},
      {"a trailing comma in a member nobody reads", R"({"id":1,"list":[],"other":[1,2,]})"},
      {"a bad escape in a nested key", R"({"id":1,"other":{"\q":1},"list":[]})"},
      {"a number out of range after the list", R"({"list":[1],"id":1e400})"},
      {"a missing comma between members", R"({"id":1 "list":[]})"},
      {"text after the root", R"({"id":1,"list":[]} {})"},
      {"an unclosed root", R"({"id":1,"list":[])"},
      {"nesting deeper than the parser allows", "{\"list\":[],\"deep\":" + Nested(1024) + "}"},
      {"nothing", ""},
  };
  for (const auto& [what, json] : cases) {
    SCOPED_TRACE(what);
    EXPECT_THROW(Read(json), EConvertError);
  }
}

// In the last case the root repeats "a" before "d" is even reached, yet "d" is the key told: its
// object is the first one to be complete. A repeated key does not throw, but the list is then left
// unset.
TEST(JsonEnvelope, TheFirstRepeatedKeyIsTheInnermostOneMet) {
  const std::vector<std::tuple<const char*, std::string, std::string, bool>> cases{
      {"at the root", R"({"id":1,"list":[],"id":2})", "id", true},
      {"inside the list", R"({"id":1,"list":[{"k":1,"k":2}]})", "k", false},
      {"inside a value before the root's own", R"({"a":1,"a":2,"b":{"c":[{"d":0,"d":0}],"c":1}})", "d", false},
  };
  for (const auto& [what, json, key, atRoot] : cases) {
    SCOPED_TRACE(what);
    const JsonEnvelope read = Read(json);
    ASSERT_TRUE(read.Repeated);
    EXPECT_EQ(read.Repeated->Key, key);
    EXPECT_EQ(read.Repeated->AtRoot, atRoot);
    EXPECT_FALSE(read.List);
  }
}

TEST(JsonEnvelope, MembersAndTheListAreReadFromTheSameText) {
  // The id is 2^64 - 1, too large for a signed 64-bit integer, so it is read as floating point. -0
  // becomes the integer 0.
  const JsonEnvelope read = Read("{\"list\":[\"a\\u00e7\",-0,1.5,null,{\"x\":true}],\"deep\":" + Nested(1023) +
                                 ",\"id\":18446744073709551615}");
  EXPECT_EQ(read.Root, JsonKind::Object);
  EXPECT_FALSE(read.Repeated);
  ASSERT_TRUE(read.List);
  EXPECT_EQ(*read.List, (std::vector<Variant>{Variant("aç"), Variant(std::int64_t{0}), Variant(1.5), Variant(),
                                              Variant(VariantObject{{"x", Variant(true)}})}));
  ASSERT_EQ(read.Members.count("id"), 1U);
  EXPECT_EQ(read.Members.at("id").Kind, JsonKind::Number);
  EXPECT_EQ(read.Members.at("id").Value, Variant(18446744073709551615.0));
  EXPECT_EQ(read.Members.at("list").Kind, JsonKind::Array);
  // A member that was not asked for leaves no trace, however large it is.
  EXPECT_EQ(read.Members.count("deep"), 0U);
}

TEST(JsonEnvelope, AListOfValuesThatDoNotReadIsTold) {
  // [[1]] is valid JSON, but its element is not a readable value. List stays unset without an
  // exception, and the member's kind still tells that an array was there.
  const JsonEnvelope read = Read(R"({"id":"a","list":[[1]]})");
  EXPECT_EQ(read.Members.at("id").Value, Variant("a"));
  EXPECT_EQ(read.Members.at("list").Kind, JsonKind::Array);
  EXPECT_FALSE(read.List);
  // A root that is not an object is no error either: its kind is told and the members are empty.
  EXPECT_EQ(Read("[1,2]").Root, JsonKind::Array);
  EXPECT_TRUE(Read("[1,2]").Members.empty());
}

}  // namespace
}  // namespace mac

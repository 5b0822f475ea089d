// Packets, deltas and values through their JSON form and back, and the texts refused.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "platform/core/Exceptions.h"
#include "platform/data/JsonReader.h"
#include "platform/data/JsonWriter.h"
#include "platform/data/Packet.h"

namespace mac {
namespace {

// The rows below give their cells in this order, since a cell is tied to its field by position
// alone.
const std::vector<PacketField> kFields = {{"CDCIA", FieldType::String, 4},
                                          {"DTVOO", FieldType::DateTime, 0},
                                          {"QTSERVPREVPROD", FieldType::Float, 0},
                                          {"NRORDEM", FieldType::Integer, 0}};

// 2026-12-18 is day 46374; 14:30 is 0.6041666... of a day.
const TDateTime kFlightDay(46374.0);
// The 14.0 keeps the sum in floating point; in integers 870 / 1440 would be 0 and the time of day
// would be lost.
const TDateTime kFlightTime(46374.0 + (14.0 * 60 + 30) / (24 * 60));

// Each row strains something else: plain values, then quotes, backslash and accents with negative
// numbers, then nulls in every column, then control characters with extreme numbers. 1e20 is whole
// but too large for a 64-bit integer, and 2^53 is where doubles stop holding every integer.
DataPacket SamplePacket() {
  DataPacket p;
  p.Fields = kFields;
  p.Rows = {{Variant("0001"), Variant(kFlightDay), Variant(120.0), Variant(std::int64_t{1})},
            {Variant("Çñ\"\\"), Variant(kFlightTime), Variant(-0.125), Variant(std::int64_t{-7})},
            {Variant(), Variant(), Variant(), Variant()},
            {Variant("\n\t\x01"), Variant(TDateTime(1.5)), Variant(1e20), Variant(std::int64_t{1} << 53)}};
  return p;
}

// The two type checks guard what the JSON text alone does not show: 120 may be written without a
// decimal point, so the field's type has to decide that it comes back as Float.
TEST(PacketCodec, PacketRoundTripKeepsTypesNullsTextsAndDates) {
  DataPacket original = SamplePacket();
  std::string json = EncodePacket(original);
  DataPacket decoded = DecodePacket(json);
  EXPECT_EQ(decoded, original) << json;
  // A whole floating-point number stays floating point.
  EXPECT_EQ(decoded.Rows[0][2].Type(), VarType::Float);
  EXPECT_EQ(decoded.Rows[0][3].Type(), VarType::Integer);
  EXPECT_NE(json.find("\"2026-12-18T14:30:00\""), std::string::npos) << json;
}

// A change holds its operation, the old row and the new row. An insert has no old row and a delete
// no new one, and that empty side must come back empty. The inserted row is the one full of nulls,
// which must not be mistaken for a missing row.
TEST(PacketCodec, DeltaRoundTripKeepsEveryKindOfChange) {
  DataPacket rows = SamplePacket();
  DeltaPacket original;
  original.Fields = kFields;
  original.Changes = {{ChangeOp::Update, rows.Rows[0], rows.Rows[1]},
                      {ChangeOp::Insert, {}, rows.Rows[2]},
                      {ChangeOp::Delete, rows.Rows[3], {}}};
  std::string json = EncodeDelta(original);
  EXPECT_EQ(DecodeDelta(json), original) << json;
}

// The text is written by hand because a round trip would still pass if encoder and decoder changed
// the format together.
TEST(PacketCodec, ReadsTheDocumentedForm) {
  DataPacket p = DecodePacket(
      R"({"fields":[{"name":"CDCIA","type":"string","size":4},{"name":"DTVOO","type":"datetime"},)"
      R"({"name":"QTSERVPREVPROD","type":"float"}],"rows":[["0001","2026-12-18T00:00:00",120]]})");
  ASSERT_EQ(p.Fields.size(), 3u);
  EXPECT_EQ(p.Fields[0], (PacketField{"CDCIA", FieldType::String, 4}));
  ASSERT_EQ(p.Rows.size(), 1u);
  EXPECT_EQ(p.Rows[0][1], Variant(kFlightDay));
  // An integer in a floating-point column is read as floating point.
  EXPECT_EQ(p.Rows[0][2], Variant(120.0));
  // Field names are found whatever their case, and an unknown one gives -1 rather than an
  // exception.
  EXPECT_EQ(p.FieldIndex("qtservprevprod"), 2);
  EXPECT_EQ(p.FieldIndex("NOPE"), -1);
  // Only texts have a size; one given to another kind is not kept (it could not be written).
  EXPECT_EQ(DecodePacket(R"({"fields":[{"name":"N","type":"float","size":3}],"rows":[]})").Fields[0],
            (PacketField{"N", FieldType::Float, 0}));
}

// One refused text. The pointers are kept until the tests run, so they must point to literals or
// to storage that lives as long, as DeepNesting's does.
struct BadText {
  const char* name;
  const char* json;
  // A part of the expected message, looked for anywhere in it; the rest of the wording may change
  // freely.
  const char* messagePart;
};

// Each decoder gets its own table; the check is the same: refused with a message that says
// what is wrong and where.
void ExpectRefused(void (*decode)(std::string_view), const BadText& c) {
  // Only EConvertError counts as a refusal. Another exception type leaves this function and gtest
  // reports it as a failure.
  try {
    decode(c.json);
    ADD_FAILURE() << "accepted " << c.json;
  } catch (const EConvertError& e) {
    EXPECT_NE(std::string(e.what()).find(c.messagePart), std::string::npos) << e.what();
  }
}

class PacketRejects : public ::testing::TestWithParam<BadText> {};

TEST_P(PacketRejects, WithAClearConvertError) {
  // The lambda drops the decoded result, so decoders with different return types fit the one
  // function pointer ExpectRefused takes. It must capture nothing, or it would not convert to that
  // pointer.
  ExpectRefused([](std::string_view json) { DecodePacket(json); }, GetParam());
}

// Opens a packet with one field of each kind and stops right after "rows":, so each case supplies
// the rows and the closing brace. It is a macro because only literals can be joined by writing
// them side by side.
#define F1 R"({"fields":[{"name":"A","type":"string","size":2},{"name":"D","type":"datetime"},)" \
           R"({"name":"N","type":"float"},{"name":"I","type":"integer"}],"rows":)"
// Rows are counted from 1: in NumberInText the first row is good and the 5 in the second gives
// "row 2: field A". DuplicateField uses A and a, since names differ by more than case or not at
// all. EmptyDateAfterALongOne has a good long date first, and the message must quote the empty
// text, not what the earlier row held. In FieldsTwice the row fits the first list of one field but
// not the second of two, so neither may be picked silently.
INSTANTIATE_TEST_SUITE_P(
    Cases, PacketRejects,
    ::testing::Values(
        BadText{"Empty", "", "not valid JSON"},
        BadText{"Truncated", F1 "[[\"a\",null,1,2]", "not valid JSON"},
        BadText{"NotAnObject", "[1,2]", "must be a JSON object"},
        BadText{"NoFields", R"({"rows":[]})", "has no \"fields\""},
        BadText{"NoRows", R"({"fields":[]})", "has no \"rows\""},
        BadText{"RowsNotArray", R"({"fields":[],"rows":{}})", "\"rows\" must be an array"},
        BadText{"UnknownType", R"({"fields":[{"name":"A","type":"blob"}],"rows":[]})", "unknown type"},
        BadText{"NamelessField", R"({"fields":[{"type":"string"}],"rows":[]})", "has no \"name\""},
        BadText{"EmptyName", R"({"fields":[{"name":"","type":"string"}],"rows":[]})", "non-empty text"},
        BadText{"DuplicateField",
                R"({"fields":[{"name":"A","type":"string"},{"name":"a","type":"float"}],"rows":[]})",
                "appears twice"},
        BadText{"NegativeSize", R"({"fields":[{"name":"A","type":"string","size":-1}],"rows":[]})",
                "size"},
        BadText{"RowTooShort", F1 "[[\"a\",null,1]]}", "row 1: has 3 values for 4 fields"},
        BadText{"RowNotArray", F1 "[{}]}", "row 1: must be an array"},
        BadText{"NumberInText", F1 "[[\"a\",null,1,2],[5,null,1,2]]}", "row 2: field A: expected a text"},
        BadText{"TextInNumber", F1 "[[\"a\",null,\"1\",2]]}", "field N: expected a number"},
        BadText{"FloatInInteger", F1 "[[\"a\",null,1,2.5]]}", "field I: expected an integer"},
        BadText{"BadDate", F1 "[[\"a\",\"2026-02-30T00:00:00\",1,2]]}", "field D: '2026-02-30T00:00:00'"},
        BadText{"DateNotText", F1 "[[\"a\",46374,1,2]]}", "field D: expected a date text"},
        BadText{"EmptyDate", F1 "[[\"a\",\"\",1,2]]}", "field D: ''"},
        BadText{"EmptyDateAfterALongOne",
                F1 "[[\"a\",\"2026-12-18T10:00:00.0000000000000000000\",1,2],[\"a\",\"\",1,2]]}",
                "row 2: field D: ''"},
        BadText{"HugeNumber", F1 "[[\"a\",null,1e999,2]]}", "not valid JSON"},
        BadText{"BoolInText", F1 "[[true,null,1,2]]}", "found a truth value"},
        BadText{"TrailingText", F1 "[]} []", "not valid JSON"},
        BadText{"UnclosedRow", F1 "[[\"a\",null,1,2}]}", "not valid JSON"},
        BadText{"BothRowsAndChanges", R"({"fields":[],"rows":[],"changes":[]})", "both"},
        // The members no reader needs are JSON too.
        BadText{"OtherMemberNoValue", R"({"":],"rows":[],"fields":[]})", "not valid JSON"},
        BadText{"OtherMemberBadArray", R"({"fields":[],"note":[1,],"rows":[]})", "not valid JSON"},
        BadText{"OtherMemberBadObject", R"({"fields":[],"rows":[],"note":{"a":}})", "not valid JSON"},
        BadText{"FieldMemberNoValue", R"({"fields":[{"name":"A","type":"string","note":]}],"rows":[]})",
                "not valid JSON"},
        BadText{"FieldMemberBadLiteral", R"({"fields":[{"note":nul,"name":"A","type":"string"}],"rows":[]})",
                "not valid JSON"},
        BadText{"FieldsTwice",
                R"({"fields":[{"name":"A","type":"string"}],"rows":[["x"]],)"
                R"("fields":[{"name":"B","type":"integer"},{"name":"C","type":"integer"}]})",
                "has \"fields\" twice"}),
    [](const auto& info) { return std::string(info.param.name); });

class DeltaRejects : public ::testing::TestWithParam<BadText> {};

TEST_P(DeltaRejects, WithAClearConvertError) {
  ExpectRefused([](std::string_view json) { DecodeDelta(json); }, GetParam());
}

// Opens a delta with a single text field and stops after "changes":, leaving the array and the
// closing brace to each case.
#define D1 R"({"fields":[{"name":"A","type":"string"}],"changes":)"
// Changes are counted from 1 and the message names the side at fault, as in "change 1 (old)". The
// last three cases break the JSON where the operation takes nothing from it: the old side of an
// insert, an unknown member, and a second "new". The text must be refused all the same.
INSTANTIATE_TEST_SUITE_P(
    Cases, DeltaRejects,
    ::testing::Values(
        BadText{"NoChanges", R"({"fields":[]})", "has no \"changes\""},
        BadText{"UnknownOp", D1 R"([{"op":"merge","new":["a"]}]})", "change 1: needs an \"op\""},
        BadText{"UpdateWithoutOld", D1 R"([{"op":"update","new":["a"]}]})", "needs \"old\""},
        BadText{"InsertWithoutNew", D1 R"([{"op":"insert","old":["a"]}]})", "needs \"new\""},
        BadText{"ChangeNotObject", D1 R"([["a"]]})", "change 1: must be an object"},
        BadText{"WrongWidth", D1 R"([{"op":"delete","old":["a","b"]}]})", "change 1 (old): has 2 values"},
        BadText{"UnreadSideNoValue", D1 R"([{"op":"insert","new":["a"],"old":]}]})", "not valid JSON"},
        BadText{"ChangeMemberBadArray", D1 R"([{"note":[,],"op":"delete","old":["a"]}]})", "not valid JSON"},
        BadText{"SecondNewNoValue", D1 R"([{"op":"insert","new":["a"],"new":]}]})", "not valid JSON"}),
    [](const auto& info) { return std::string(info.param.name); });

// -9007199254740993 is one past the range where doubles hold every integer, so reading it through
// a double would change its last digit. 2.0 must come back as Float although it is whole, which is
// why the type is compared beside the value.
TEST(JsonValue, EveryKindRoundTrips) {
  DataPacket packet = SamplePacket();
  DeltaPacket delta;
  delta.Fields = kFields;
  delta.Changes = {{ChangeOp::Insert, {}, packet.Rows[1]}};
  VariantObject inner{{"n", Variant(std::int64_t{3})}};
  std::vector<Variant> values = {
      Variant(),
      Variant(true),
      Variant(false),
      Variant(std::int64_t{-9007199254740993}),
      Variant(2.0),
      Variant(0.1),
      Variant("ação \"x\""),
      Variant(kFlightTime),
      Variant(std::make_shared<const DataPacket>(packet)),
      Variant(std::make_shared<const DeltaPacket>(delta)),
      Variant(VariantObject{{"status", Variant("ok")}, {"data", Variant()}, {"inner", Variant(inner)}})};
  for (const Variant& v : values) {
    // A new writer for each value, because DecodeJsonValue takes a text with exactly one value in
    // it.
    JsonWriter w;
    w.Value(v);
    Variant back = DecodeJsonValue(w.str());
    EXPECT_EQ(back, v) << w.str();
    EXPECT_EQ(back.Type(), v.Type()) << w.str();
  }
  // The same values again as elements of one array, which also tests the commas between them and
  // that packets, deltas and objects are read inside a list.
  JsonWriter list;
  list.BeginArray();
  for (const Variant& v : values) list.Value(v);
  list.EndArray();
  EXPECT_EQ(DecodeJsonArray(list.str()), values) << list.str();
}

// With "rows" first, the cells are met before the fields that give them their types, so the
// decoder has to find the fields before it can read the rows. The members "extra" and "note" must
// be passed over, arrays and all.
TEST(PacketCodec, MembersMayComeInAnyOrder) {
  const char* json =
      R"({"rows":[["0001"]],"extra":{"x":[1,-2,3.5,true,null,"y"]},)"
      R"("fields":[{"type":"string","note":{"n":[]},"size":4,"name":"CDCIA"}]})";
  DataPacket p = DecodePacket(json);
  EXPECT_EQ(p.Fields, (std::vector<PacketField>{{"CDCIA", FieldType::String, 4}}));
  EXPECT_EQ(p.Rows, (std::vector<PacketRow>{{Variant("0001")}}));
  // The same packet one level down, as a member of an ordinary object, is still recognised and
  // read as a packet.
  EXPECT_EQ(DecodeJsonValue(std::string(R"({"data":)") + json + "}")["data"].AsPacket(), p);
  EXPECT_EQ(DecodeJsonValue("5"), Variant(std::int64_t{5}));
  // A list of the packet's own before its first packet key: the value reader cannot know yet.
  const char* listFirst = R"({"note":[1,{"n":[]}],"fields":[{"name":"CDCIA","type":"string","size":4}],"rows":[["0001"]]})";
  // In a plain object the array in "note" would be refused, as JsonValueRejects shows. Here the
  // "fields" and "rows" that follow make the object a packet, so the refusal has to wait until the
  // keys are known.
  EXPECT_EQ(DecodeJsonValue(listFirst).AsPacket(), DecodePacket(listFirst));
}

// A number the readers take (an exponent of many digits) is taken in a member no reader needs too.
TEST(PacketCodec, AMemberNoReaderNeedsAcceptsTheNumbersAReadOneDoes) {
  // Forty zeros before the 1 still make the exponent 1, so the number is 2.5e1, that is 25.
  const std::string number = "2.5e" + std::string(40, '0') + "1";
  // Left without its closing brace so that each check can end it in its own way: at once, with the
  // number as a member, or with the number inside an array.
  const std::string rows = R"({"fields":[{"name":"N","type":"float"}],"rows":[[)" + number + "]]";
  EXPECT_EQ(DecodePacket(rows + "}").Rows, (std::vector<PacketRow>{{Variant(25.0)}}));
  EXPECT_EQ(DecodePacket(rows + R"(,"note":)" + number + "}").Rows, (std::vector<PacketRow>{{Variant(25.0)}}));
  EXPECT_EQ(DecodePacket(rows + R"(,"note":[)" + number + "]}").Rows, (std::vector<PacketRow>{{Variant(25.0)}}));
}

// The parser unescapes into a buffer sized for the text read once: a long key met in both
// passes over the members (rows before fields) and a long field name must each be unescaped once.
TEST(PacketCodec, LongTextsAreReadWhenTheRowsComeBeforeTheFields) {
  const std::string key(900, 'k');
  const std::string name(900, 'N');
  // The name ends in an escape that the parser has to turn into a letter, since the raw string
  // keeps the backslash. In the expected name below, the same characters in an ordinary literal
  // are already the letter.
  const std::string json = R"({")" + key + R"(":1,"rows":[["x"]],"fields":[{"name":")" + name +
                           R"(\u00e9","type":"string"}]})";
  DataPacket p = DecodePacket(json);
  EXPECT_EQ(p.Fields, (std::vector<PacketField>{{name + "\u00e9", FieldType::String, 0}}));
  EXPECT_EQ(p.Rows, (std::vector<PacketRow>{{Variant("x")}}));
}

TEST(JsonValue, ObjectMembersAreReachableByName) {
  Variant v = DecodeJsonValue(R"({"status":"error","message":"Vôo não cadastrado"})");
  EXPECT_EQ(v["status"].AsString(), "error");
  EXPECT_EQ(v["message"].AsString(), "Vôo não cadastrado");
  // A member that is absent reads as null and does not throw.
  EXPECT_TRUE(v["absent"].IsNull());
}

// Objects nested deeper than any remote call passes them.
const char* DeepNesting() {
  // Static, so the pointer handed to the test table stays valid, and built on the first call.
  // Every one of the 5000 objects is closed again, so the text is good JSON and depth is the one
  // reason left to refuse it.
  static const std::string text = [] {
    std::string t;
    for (int i = 0; i < 5000; ++i) t += "{\"a\":";
    return t + "1" + std::string(5000, '}');
  }();
  return text.c_str();
}

class JsonValueRejects : public ::testing::TestWithParam<BadText> {};

TEST_P(JsonValueRejects, WithAClearConvertError) {
  ExpectRefused([](std::string_view json) { DecodeJsonValue(json); }, GetParam());
}

// A plain value may hold objects but no arrays, and the message gives the path, as "at a.b".
// Broken JSON wins over that rule: {"a":[1],"b":2} is told about its array, {"a":[1,],"b":2} is
// told it is not valid. An object with "$date" is a date only if that is its single member and the
// text is in the ISO form, so 18/12/2026 is refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, JsonValueRejects,
    ::testing::Values(BadText{"Garbage", "{nope", "not valid JSON"},
                      BadText{"TopArray", "[1]", "found an array"},
                      BadText{"NestedArray", R"({"a":{"b":[1]}})", "at a.b: an array"},
                      BadText{"ArrayBeforeOtherMembers", R"({"a":[1],"b":2})", "at a: an array"},
                      BadText{"MalformedArrayMember", R"({"a":[1,],"b":2})", "not valid JSON"},
                      BadText{"DateNotText", R"({"$date":5})", "\"$date\" must be a text"},
                      BadText{"BadDate", R"({"x":{"$date":"18/12/2026"}})", "at x: '18/12/2026'"},
                      BadText{"BadNestedPacket", R"({"data":{"fields":[],"rows":[[1]]}})",
                              "row 1: has 1 values for 0 fields"},
                      BadText{"DeepNesting", DeepNesting(), "nested too deeply"},
                      BadText{"TrailingText", R"({"a":1} x)", "not valid JSON"},
                      BadText{"TrailingValue", "5 6", "not valid JSON"},
                      BadText{"BadLiteral", R"({"a":nul})", "not valid JSON"},
                      BadText{"DateWithCompany", R"({"$date":"2026-12-18","x":1})", "nothing but"},
                      BadText{"FieldsWithoutRows", R"({"fields":[]})", "needs \"rows\" or \"changes\""}),
    [](const auto& info) { return std::string(info.param.name); });

// The outer array is required, but its elements follow the rules of single values, so an array
// inside it is refused. An empty array is a valid empty list.
TEST(JsonValue, ArrayDecoderWantsAnArray) {
  EXPECT_THROW(DecodeJsonArray(R"({"a":1})"), EConvertError);
  EXPECT_THROW(DecodeJsonArray("[[1]]"), EConvertError);
  EXPECT_TRUE(DecodeJsonArray("[]").empty());
}

// The writer refuses at once what would fail later on the reading side. JSON has no infinity or
// NaN, and \xC3 starts a two-byte UTF-8 character whose second byte is missing. The narrow packet
// has one value for four fields, and the other puts a text in a Float field.
TEST(JsonWriterTest, RefusesWhatNoReaderCouldRead) {
  JsonWriter w;
  EXPECT_THROW(w.Number(std::numeric_limits<double>::infinity()), EConvertError);
  EXPECT_THROW(w.Number(std::nan("")), EConvertError);
  EXPECT_THROW(w.String("\xC3"), EConvertError);
  DataPacket narrow;
  narrow.Fields = kFields;
  narrow.Rows = {{Variant("x")}};
  EXPECT_THROW(EncodePacket(narrow), EConvertError);
  DataPacket wrongType;
  wrongType.Fields = {{"N", FieldType::Float, 0}};
  wrongType.Rows = {{Variant("x")}};
  EXPECT_THROW(EncodePacket(wrongType), EConvertError);
}

// Before day 0 the whole part counts back and the fraction still counts forward: -1.25 is day -1,
// the 29th, plus a quarter of a day, so 06:00. Days 60 and 61 are 28 February and 1 March because
// 1900 was not a leap year.
TEST(IsoDates, BothWaysIncludingMillisecondsAndEarlyDays) {
  struct Case {
    double day;
    const char* text;
  } cases[] = {{0.0, "1899-12-30T00:00:00"},
               {46374.0, "2026-12-18T00:00:00"},
               {46374.5 + 1.0 / 86400 / 1000 * 250, "2026-12-18T12:00:00.250"},
               {-1.25, "1899-12-29T06:00:00"},
               {60.0, "1900-02-28T00:00:00"},
               {61.0, "1900-03-01T00:00:00"}};
  for (const Case& c : cases) {
    EXPECT_EQ(IsoDateTime(TDateTime(c.day)), c.text);
    // 1e-9 of a day is under a tenth of a millisecond; a time of day is seldom exact in binary, so
    // equality would be too strict.
    EXPECT_NEAR(ParseIsoDateTime(c.text).Value, c.day, 1e-9) << c.text;
  }
  EXPECT_EQ(ParseIsoDateTime("2026-12-18"), kFlightDay);
  // Just short of midnight rounds to the next day, not to 24:00:00.
  EXPECT_EQ(IsoDateTime(TDateTime(46374.0 + 0.9999999999)), "2026-12-19T00:00:00");
  // A fraction that rounds to a whole second stays in its second: the calendar's last one too.
  EXPECT_EQ(IsoDateTime(ParseIsoDateTime("9999-12-31T23:59:59.9996")), "9999-12-31T23:59:59.999");
  // A month 13, an hour 24, a space in place of the T, missing seconds, a point with no digits
  // after it, and no date at all.
  for (const char* bad : {"2026-13-01", "2026-12-18T24:00:00", "2026-12-18 10:00:00",
                          "2026-12-18T10:00", "2026-12-18T10:00:00.", "x"})
    EXPECT_THROW(ParseIsoDateTime(bad), EConvertError) << bad;
}

}  // namespace
}  // namespace mac

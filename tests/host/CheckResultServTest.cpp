/*
 * Checks how a server's result becomes a data packet or an exception. The result is an object with
 * a status: ok may come with a packet, and error comes with a message. The flag decides whether a
 * reported error is raised or gives a null packet. A result of another shape raises in either
 * case.
 */
#include "host/CheckResultServ.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/core/Exceptions.h"

namespace mac {
namespace {

// One airline row behind a shared pointer to const, so the test can compare what comes out with
// the very packet it put in.
std::shared_ptr<const DataPacket> AirlinePacket() {
  auto p = std::make_shared<DataPacket>();
  p->Fields = {{"CDCIA", FieldType::String, 4}, {"SGCIA", FieldType::String, 5}};
  p->Rows = {{Variant("0001"), Variant("ABC")}};
  return p;
}

TEST(CheckResultServTest, GivesThePacketOfASuccessfulResult) {
  const auto packet = AirlinePacket();
  const Variant result(VariantObject{{"status", "ok"}, {"data", packet}});
  const TServerData data = CheckResultServ(result, true, 0);
  EXPECT_FALSE(data.IsNull());
  const DataPacket& passedOn = data;  // binds as SetData takes it
  EXPECT_EQ(passedOn, *packet);
}

TEST(CheckResultServTest, AResultWithoutDataGivesANullPacket) {
  // An explicit null and a missing data entry must be treated alike.
  for (const Variant& result : {Variant(VariantObject{{"status", "ok"}, {"data", nullptr}}),
                                Variant(VariantObject{{"status", "ok"}})}) {
    const TServerData data = CheckResultServ(result, true, 0);
    EXPECT_TRUE(data.IsNull());
    // A null result can still be read and gives a packet without fields, so callers need no
    // separate branch to look at it.
    EXPECT_TRUE(data.Packet().Fields.empty());
  }
}

TEST(CheckResultServTest, AReportedFailureRaisesTheServersMessage) {
  const Variant result(VariantObject{{"status", "error"},
                                     {"message", "Registro alterado ou excluído por outro usuário."}});
  try {
    CheckResultServ(result, true, 0);
    // Without this the test would pass when nothing is thrown.
    FAIL() << "no exception";
  } catch (const EServerError& e) {
    EXPECT_STREQ(e.what(), "Registro alterado ou excluído por outro usuário.");
  }
}

TEST(CheckResultServTest, AReportedFailureWithoutRaisingGivesANullPacket) {
  const Variant result(VariantObject{{"status", "error"}, {"message", "falhou"}});
  // With the flag off the message is not raised, and the null packet is the only sign of the
  // failure.
  EXPECT_TRUE(CheckResultServ(result, false, 0).IsNull());
}

class MalformedResultTest : public ::testing::TestWithParam<Variant> {};

// The flag silences only failures the server reported properly; a result that cannot be understood
// raises even when it is false.
TEST_P(MalformedResultTest, RaisesAServerErrorWhateverTheFlag) {
  EXPECT_THROW(CheckResultServ(GetParam(), true, 0), EServerError);
  EXPECT_THROW(CheckResultServ(GetParam(), false, 0), EServerError);
}

// The shapes cover values that are no object, a status that is missing, of the wrong type or
// unknown, data that is no packet, and an error whose message is missing or empty.
INSTANTIATE_TEST_SUITE_P(
    Shapes, MalformedResultTest,
    ::testing::Values(Variant(), Variant("ok"), Variant(3),
                      Variant(VariantObject{}),
                      Variant(VariantObject{{"status", 1}}),
                      Variant(VariantObject{{"status", "OK?"}, {"data", nullptr}}),
                      Variant(VariantObject{{"status", "ok"}, {"data", "rows"}}),
                      Variant(VariantObject{{"status", "ok"}, {"data", VariantObject{}}}),
                      Variant(VariantObject{{"status", "error"}}),
                      Variant(VariantObject{{"status", "error"}, {"message", ""}})));

}  // namespace
}  // namespace mac

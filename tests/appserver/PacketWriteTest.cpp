// The answer a read writes straight from the statement's rows is the packet those rows make,
// and a text too long for its field is refused the same way on both paths.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "appserver/Database.h"
#include "appserver/PacketQuery.h"
#include "platform/core/Exceptions.h"
#include "platform/data/Packet.h"
#include "tests/support/TestServer.h"

namespace mac::testing {
namespace {

// CODE allows 6 characters here while the table column is declared with 10, which leaves room for
// a stored text that the field must refuse.
const std::vector<PacketField> kLayout{{"CODE", FieldType::String, 6},
                                       {"NAME", FieldType::String, 0},
                                       {"AT", FieldType::DateTime, 0},
                                       {"QTY", FieldType::Float, 0},
                                       {"N", FieldType::Integer, 0}};

// The fixed order lets the outputs of two separate runs be compared as text.
const char* const kQuery = "SELECT CODE, NAME, AT, QTY, N FROM T WHERE CODE >= :from ORDER BY CODE";

class PacketWriteTest : public ::testing::Test {
protected:
  PacketWriteTest() {
    server.Execute("CREATE TABLE T (CODE VARCHAR(10), NAME VARCHAR(80), AT TIMESTAMP,"
                   " QTY DOUBLE PRECISION, N INTEGER)");
  }
  // The rows as a packet and as the written text, on the same prepared statement.
  void ExpectSameOnBothPaths(const std::string& from) {
    // One lease serves both calls, so they share a session and its statement cache; it is given
    // back when the function returns.
    appserver::Database::Lease lease(server.Database());
    appserver::StatementCache& sql = lease.Statements();
    const DataPacket packet = sql.Query(kLayout, kQuery, {from});
    const appserver::EncodedPacket written = sql.Write(kLayout, kQuery, {from});
    // EncodePacket is the reference: the directly written text must equal it byte for byte.
    EXPECT_EQ(written.Json, EncodePacket(packet));
    EXPECT_EQ(written.Rows, packet.Rows.size());
  }
  TestServer server{""};
};

TEST_F(PacketWriteTest, WritesWhatThePacketOfTheRowsEncodesTo) {
  // The rows cover JSON escapes, NULL beside an empty text, fractions of a second and an integer
  // beyond 32 bits. The code ÇÃÉÕÚ! has 6 characters but 11 bytes in UTF-8, so it passes only if
  // the limit counts characters.
  for (const char* row : {
           "('A1', 'Refeição \"quente\" \\ nº 1', '2026-03-10 00:00:00', 120.5, 7)",
           "('A2', 'tab\there' || char(10) || 'line' || char(1), '2026-03-10 00:00:00', 3, -2)",
           "('A3', NULL, '2026-03-10 14:30:15.250', NULL, NULL)",
           "('ÇÃÉÕÚ!', '', NULL, 0.1, 0)",
           "('A5', 'x', '2026-03-11 00:00:00', 1e300, 123456789012)"})
    server.Execute(std::string("INSERT INTO T VALUES ") + row);
  ExpectSameOnBothPaths("");
  ExpectSameOnBothPaths("A3");
  ExpectSameOnBothPaths("Z");  // no rows
}

TEST_F(PacketWriteTest, RefusesATextLongerThanItsFieldOnBothPaths) {
  server.Execute("INSERT INTO T VALUES ('A1', 'ok', NULL, 1, 1)");
  // SEVENCH has 7 characters and sorts after A1, so the failure comes when one good row has
  // already been read.
  server.Execute("INSERT INTO T VALUES ('SEVENCH', 'long', NULL, 1, 1)");
  appserver::Database::Lease lease(server.Database());
  appserver::StatementCache& sql = lease.Statements();
  std::string queried, written;
  // Without an exception the text stays empty and the checks below fail.
  try {
    sql.Query(kLayout, kQuery, {""});
  } catch (const Exception& e) {
    queried = e.what();
  }
  try {
    sql.Write(kLayout, kQuery, {""});
  } catch (const Exception& e) {
    written = e.what();
  }
  EXPECT_NE(queried.find("O valor de CODE excede 6 caracteres"), std::string::npos) << queried;
  EXPECT_EQ(written, queried);
}

}  // namespace
}  // namespace mac::testing

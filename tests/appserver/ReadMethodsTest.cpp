// The read methods over HTTP against the real server: packet layouts and row selection.
#include <gtest/gtest.h>

#include "tests/appserver/Backends.h"

namespace mac::testing {
namespace {

// The tests take client_, and server_ where they add rows, from BackendTest.
class ReadMethods : public BackendTest {};
MAC_ON_EVERY_BACKEND(ReadMethods);

// The size is the declared width of a text column; F and D pass 0, so numbers and dates are
// expected without a width.
PacketField S(const char* name, int size) { return {name, FieldType::String, size}; }
PacketField F(const char* name) { return {name, FieldType::Float, 0}; }
PacketField D(const char* name) { return {name, FieldType::DateTime, 0}; }

struct LayoutCase {
  const char* method;
  std::vector<Variant> params;
  std::vector<PacketField> fields;
};

TEST_P(ReadMethods, EachPacketCarriesTheDeclaredFieldsInOrder) {
  // The arguments follow each method's own form: GetPesqVoo, GetPesqTrecho and GetServico take the
  // airline by its abbreviation and the day as a date value, while GetSubGrupo takes the airline
  // by its code, 0010 for AZL, and the day as text. The count of 10 for GetVdPax falls in the
  // range from 0 to 50.
  const std::vector<LayoutCase> cases{
      {"GetCompanhia", {"0001", Day(10), "T"}, {S("CDCIA", 4), S("SGCIA", 5), S("NMCIA", 50)}},
      {"GetPesqVoo", {"0001", "AZL", "T", Day(10)}, {S("CDFILIAL", 4), S("CDCIA", 4), S("NRVOO", 5)}},
      {"GetPesqTrecho",
       {"0001", "AZL", "4512", Day(10), "T"},
       {S("CDFILIAL", 4), S("CDCIA", 4), S("NRVOO", 5), S("CDTRECHO", 4), S("TRECHO", 13)}},
      {"GetServico",
       {"0001", "AZL", "4510", "0001", Day(10)},
       {S("CDFILIAL", 4), S("CDCIA", 4), S("NRVOO", 5), S("CDTRECHO", 4), D("DTVOO"),
        S("CDSERVICO", 10), S("CDARVPROD", 20), S("NMPRODUTO", 50), S("SGCLASSE", 5),
        S("CDCLASSE", 4), F("QTSERVPREVPROD")}},
      {"GetSubGrupo",
       {"0001", "0010", "4510", "0001", "0001", "0000000101", "10/03/2026"},
       {S("CDFILIAL", 4), S("CDCIA", 4), S("NRVOO", 5), S("CDTRECHO", 4), S("CDCLASSE", 4),
        D("DTVOO"), S("CDSERVICO", 10), S("CDSUBGRUPO", 10), S("CDARVPROD", 20),
        S("NMPRODUTO", 50), F("VRPROPAXPROD"), F("VRLOADSGPROD"), F("QTSUBGRUPPROD"),
        F("CONFIGSUBGRUPO"), S("IDPROPSGPROD", 1)}},
      {"GetPropVarSg",
       {"0000000101", "0000000003"},
       {S("CDSERVICO", 10), S("CDSUBGRUPO", 10), F("QTPAXINI"), F("QTPAXFIN"), F("QTSUBGRUPO")}},
      {"GetVdPax", {"0000000101", "0000000003", "10"}, {F("QTPAXINI"), F("QTPAXFIN")}},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.method);
    const RpcAnswer a = client_->Call(c.method, c.params);
    ASSERT_EQ(a.Http, 200);
    // Packet() returns a reference into the answer, so the answer is kept in a local that outlives
    // it.
    const DataPacket& p = a.Packet();
    EXPECT_EQ(p.Fields, c.fields);
    // The layout alone would also match a packet without rows; this makes sure that the arguments
    // still find data in the fixture.
    EXPECT_FALSE(p.Rows.empty()) << "the case should select rows";
  }
}

// One call and the values expected in one column, in row order; an empty list stands for a packet
// without rows.
struct SelectionCase {
  const char* what;
  const char* method;
  std::vector<Variant> params;
  const char* field;
  std::vector<Variant> expected;
};

// Dates are matched in two ways. The methods that take a date value select the whole day, so
// Day(10) finds flight 1203, which leaves at 14:30. GetSubGrupo compares the exact moment: for
// that flight 10/03/2026 finds nothing and 10/03/2026 14:30:00 finds subgroup 0000000009. Flight
// 4510 is stored at midnight, so the bare date is enough for it.
TEST_P(ReadMethods, SelectRowsByCodeDayAndTheWideningT) {
  // The GetVdPax cases rest on the fixture's bounds: one range ends at 50, the next starts at 51
  // and the last at 150. So 50,5 must find nothing; with its fraction dropped it would be 50 and
  // match the first range. 75 lies in the range from 51, which has ended before 120.
  const std::vector<SelectionCase> cases{
      {"airlines with passengers that day; a 14:30 flight counts, one without passengers not",
       "GetCompanhia", {"0001", Day(10), "T"}, "SGCIA", {"AZL", "TPB"}},
      {"a time in the date still selects the whole day", "GetCompanhia",
       {"0001", Day(10, 9, 15), "AZL"}, "SGCIA", {"AZL"}},
      {"an airline whose legs have no passengers", "GetCompanhia", {"0001", Day(10), "VRD"},
       "SGCIA", {}},
      {"another branch", "GetCompanhia", {"0002", Day(10), "T"}, "SGCIA", {"AZL"}},
      {"a day without flights", "GetCompanhia", {"0001", Day(12), "T"}, "SGCIA", {}},
      {"every flight of the airline", "GetPesqVoo", {"0001", "AZL", "T", Day(10)}, "NRVOO",
       {"4510", "4512"}},
      {"one flight", "GetPesqVoo", {"0001", "AZL", "4512", Day(10)}, "NRVOO", {"4512"}},
      {"the next day", "GetPesqVoo", {"0001", "AZL", "T", Day(11)}, "NRVOO", {"4510"}},
      {"the airline is its abbreviation, not its code", "GetPesqVoo",
       {"0001", "0010", "T", Day(10)}, "NRVOO", {}},
      {"a flight without passengers", "GetPesqVoo", {"0001", "VRD", "T", Day(10)}, "NRVOO", {}},
      {"every leg in leg order", "GetPesqTrecho", {"0001", "AZL", "4512", Day(10), "T"}, "TRECHO",
       {"GRU-BSB", "BSB-MAO"}},
      {"one leg by its code", "GetPesqTrecho", {"0001", "AZL", "4512", Day(10), "0002"},
       "TRECHO", {"BSB-MAO"}},
      {"legs of a flight at 14:30", "GetPesqTrecho", {"0001", "TPB", "1203", Day(10), "T"},
       "CDTRECHO", {"0001"}},
      {"services of the leg by class", "GetServico", {"0001", "AZL", "4510", "0001", Day(10)},
       "SGCLASSE", {"ECO", "EXE"}},
      {"services of the next day's flight", "GetServico",
       {"0001", "AZL", "4510", "0001", Day(11)}, "QTSERVPREVPROD", {110.0}},
      {"services of a flight at 14:30", "GetServico", {"0001", "TPB", "1203", "0001", Day(10)},
       "QTSERVPREVPROD", {70.0}},
      {"subgroups of one service row", "GetSubGrupo",
       {"0001", "0010", "4510", "0001", "0001", "0000000101", "10/03/2026"}, "IDPROPSGPROD",
       {"1", "2", "3", "4", "5"}},
      {"subgroups of the same service the next day", "GetSubGrupo",
       {"0001", "0010", "4510", "0001", "0001", "0000000101", "11/03/2026"}, "QTSUBGRUPPROD",
       {110.0}},
      {"a flight date with its time", "GetSubGrupo",
       {"0001", "0020", "1203", "0001", "0001", "0000000101", "10/03/2026 14:30:00"}, "CDSUBGRUPO",
       {"0000000009"}},
      {"a client whose date separator is a point", "GetSubGrupo",
       {"0001", "0010", "4510", "0001", "0001", "0000000101", "10.03.2026"}, "IDPROPSGPROD",
       {"1", "2", "3", "4", "5"}},
      {"a client whose date separator is a hyphen", "GetSubGrupo",
       {"0001", "0010", "4510", "0001", "0001", "0000000101", "11-03-2026"}, "QTSUBGRUPPROD",
       {110.0}},
      {"a client whose time separator is a point too", "GetSubGrupo",
       {"0001", "0020", "1203", "0001", "0001", "0000000101", "10.03.2026 14.30.00"}, "CDSUBGRUPO",
       {"0000000009"}},
      {"the subgroup read matches the flight's time exactly", "GetSubGrupo",
       {"0001", "0020", "1203", "0001", "0001", "0000000101", "10/03/2026"}, "CDSUBGRUPO", {}},
      {"the subgroup read takes the airline code, not its abbreviation", "GetSubGrupo",
       {"0001", "AZL", "4510", "0001", "0001", "0000000101", "10/03/2026"}, "CDSUBGRUPO", {}},
      {"ranges by initial count", "GetPropVarSg", {"0000000101", "0000000003"}, "QTPAXINI",
       {0.0, 51.0, 150.0}},
      {"a count inside a range", "GetVdPax", {"0000000101", "0000000003", "75"}, "QTPAXINI",
       {51.0}},
      {"the initial bound is inclusive", "GetVdPax", {"0000000101", "0000000003", "51"},
       "QTPAXINI", {51.0}},
      {"the final bound is inclusive", "GetVdPax", {"0000000101", "0000000003", "50"},
       "QTPAXFIN", {50.0}},
      {"a count between ranges", "GetVdPax", {"0000000101", "0000000003", "120"}, "QTPAXINI", {}},
      {"a decimal comma", "GetVdPax", {"0000000101", "0000000003", "50,5"}, "QTPAXINI", {}},
      {"a decimal point", "GetVdPax", {"0000000101", "0000000003", "150.0"}, "QTPAXINI",
       {150.0}},
      {"another subgroup has no ranges", "GetVdPax", {"0000000101", "0000000002", "10"},
       "QTPAXINI", {}},
  };
  for (const SelectionCase& c : cases) {
    SCOPED_TRACE(c.what);
    const RpcAnswer a = client_->Call(c.method, c.params);
    // An error answer cannot pass for an empty selection, because Packet() records a failure when
    // there is no packet. The comparison also covers row order and repeated values.
    EXPECT_EQ(Column(a.Packet(), c.field), c.expected);
  }
}

// The whole-day window of 31/12/9999 ends where the calendar does.
TEST_P(ReadMethods, TheLastDayOfTheCalendarIsReadLikeAnyOther) {
  // The flight, its leg and its service share one key, so that each method called below finds its
  // own level of the same flight. The leg has 40 passengers because flights without any are left
  // out of the airline and flight lookups. The time is the last second of the day, the one most
  // easily lost at the end of a window.
  server_->Execute(
      "INSERT INTO VOO VALUES ('0001', '0010', '7777', '9999-12-31 23:59:59');\n"
      "INSERT INTO TRECHO_VOO VALUES ('0001', '0010', '7777', '9999-12-31 23:59:59', '0001', 'GRU-POA', 40);\n"
      "INSERT INTO SERVICO_TRECHO VALUES ('0001', '0010', '7777', '9999-12-31 23:59:59', '0001', '0001',"
      " '0000000101', '1010001', 40);\n");
  // This is midnight at the start of the day, so the rows stored at 23:59:59 are found only if the
  // window reaches the day's end. The following midnight would be 01/01/10000, which does not fit
  // a four-digit year.
  const TDateTime last = EncodeDate(9999, 12, 31);
  // TPB is the counter-case: it has a flight with passengers on Day(10), so a window without a
  // lower limit would bring it in.
  const std::vector<SelectionCase> cases{
      {"airlines", "GetCompanhia", {"0001", last, "T"}, "SGCIA", {"AZL"}},
      {"an airline without flights that day", "GetCompanhia", {"0001", last, "TPB"}, "SGCIA", {}},
      {"flights", "GetPesqVoo", {"0001", "AZL", "T", last}, "NRVOO", {"7777"}},
      {"legs", "GetPesqTrecho", {"0001", "AZL", "7777", last, "T"}, "TRECHO", {"GRU-POA"}},
      {"services", "GetServico", {"0001", "AZL", "7777", "0001", last}, "QTSERVPREVPROD", {40.0}},
  };
  for (const SelectionCase& c : cases) {
    SCOPED_TRACE(c.what);
    const RpcAnswer a = client_->Call(c.method, c.params);
    ASSERT_FALSE(a.HasError()) << a.Raw;
    EXPECT_EQ(Column(a.Packet(), c.field), c.expected);
  }
}

TEST_P(ReadMethods, ServiceRowJoinsProductNameAndClassAbbreviation) {
  // The packet is copied, since the answer is a temporary that is gone at the end of the statement
  // and a reference into it would dangle.
  const DataPacket p = client_->Call("GetServico", {"0001", "AZL", "4510", "0001", Day(10)}).Packet();
  ASSERT_EQ(p.Rows.size(), 2u);
  // The values stand in layout order: product 1020001 comes with its name, and class 0002 with its
  // abbreviation EXE. This is the second row because the services arrive as ECO, then EXE.
  const PacketRow expected{"0001",    "0010", "4510", "0001", Variant(Day(10)), "0000000201",
                           "1020001", "Refeição executiva", "EXE", "0002", 20.0};
  EXPECT_EQ(p.Rows[1], expected);
}

TEST_P(ReadMethods, SubgroupRowCarriesNullParameterAndProductName) {
  const DataPacket p =
      client_->Call("GetSubGrupo", {"0001", "0010", "4510", "0001", "0001", "0000000101", "10/03/2026"})
          .Packet();
  ASSERT_EQ(p.Rows.size(), 5u);
  // The three numbers are VRPROPAXPROD 1, VRLOADSGPROD 100 and QTSUBGRUPPROD 130. The null after
  // them is CONFIGSUBGRUPO, which must arrive as null and not as 0. IDPROPSGPROD is text, hence
  // "3" and not 3.0.
  const PacketRow expected{"0001", "0010", "4510", "0001", "0001", Variant(Day(10)),
                           "0000000101", "0000000003", "2010003", "Água mineral",
                           1.0, 100.0, 130.0, Variant(), "3"};
  EXPECT_EQ(p.Rows[2], expected);
}

struct TextArgumentCase {
  const char* method;
  std::vector<Variant> params;
  std::string message;
};

std::string BadFlightDate(const char* text) {
  return std::string("Data do vôo inválida: \"") + text +
         "\"; o servidor de aplicação lê dia, mês e ano, nesta ordem, e a hora se houver; o módulo "
         "e o servidor de aplicação podem ser de versões diferentes: avise o suporte.";
}

TEST_P(ReadMethods, UnreadableTextArgumentsAnswerStatusError) {
  // The refused dates have the year first, a day that February lacks, mixed separators, spaces
  // between the parts, an hour of 25, or no date at all. For instance, 10.03.2026 14.30.00 is read
  // but 10.03.2026 14:30.00 is not, as its time mixes two separators. An empty count is refused
  // too, not taken as 0.
  const std::vector<TextArgumentCase> cases{
      {"GetSubGrupo", {"0001", "0010", "4510", "0001", "0001", "0000000101", "2026-03-10"},
       BadFlightDate("2026-03-10")},
      {"GetSubGrupo", {"0001", "0010", "4510", "0001", "0001", "0000000101", "31/02/2026"},
       BadFlightDate("31/02/2026")},
      {"GetSubGrupo", {"0001", "0010", "4510", "0001", "0001", "0000000101", "10.03/2026"},
       BadFlightDate("10.03/2026")},
      {"GetSubGrupo", {"0001", "0010", "4510", "0001", "0001", "0000000101", "10 03 2026"},
       BadFlightDate("10 03 2026")},
      {"GetSubGrupo", {"0001", "0010", "4510", "0001", "0001", "0000000101", "10.03.2026 14:30.00"},
       BadFlightDate("10.03.2026 14:30.00")},
      {"GetSubGrupo", {"0001", "0010", "4510", "0001", "0001", "0000000101", "10.03.2026 25.00.00"},
       BadFlightDate("10.03.2026 25.00.00")},
      {"GetSubGrupo", {"0001", "0010", "4510", "0001", "0001", "0000000101", "ontem"},
       BadFlightDate("ontem")},
      {"GetVdPax", {"0000000101", "0000000003", "doze"},
       "Quantidade de passageiros inválida: \"doze\"."},
      {"GetVdPax", {"0000000101", "0000000003", ""}, "Quantidade de passageiros inválida: \"\"."},
  };
  for (const TextArgumentCase& c : cases) {
    SCOPED_TRACE(c.method);
    const RpcAnswer a = client_->Call(c.method, c.params);
    // A bad argument is an answer of the method and not a JSON-RPC error: the error member stays
    // null, and the result carries the status and the message.
    ASSERT_FALSE(a.HasError()) << a.Raw;
    EXPECT_EQ(a.Status(), "error");
    EXPECT_EQ(a.Message(), c.message);
  }
}

}  // namespace
}  // namespace mac::testing

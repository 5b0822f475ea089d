// Query parameters: found in the SQL text by name, bound by name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Exceptions.h"
#include "platform/data/Params.h"

namespace mac {
namespace {

// Checks that TParams extracts the :name markers from a SQL text and keeps parameters usable by
// name afterwards. ParseSQL builds the list, which is then read by index or through ParamByName
// and FindParam.
struct SqlCase {
  const char* name;
  const char* sql;
  std::vector<std::string> params;
};

class ParsingSql : public ::testing::TestWithParam<SqlCase> {};

TEST_P(ParsingSql, FindsTheParametersInOrderOfFirstAppearance) {
  TParams params;
  params.ParseSQL(GetParam().sql);
  std::vector<std::string> names;
  for (int i = 0; i < params.Count(); ++i) names.push_back(params[i].Name());
  EXPECT_EQ(names, GetParam().params);
}

// Names differing only in case are one parameter under its first spelling, so :p_cdfilial adds
// nothing to P_CDFILIAL. A doubled quote stays inside its literal, a double colon is a cast, and
// an unclosed quote runs to the end of the text.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParsingSql,
    ::testing::Values(
        SqlCase{"Branch", "SELECT NMFILIAL FROM FILIAL WHERE CDFILIAL = :P_CDFILIAL", {"P_CDFILIAL"}},
        SqlCase{"SeveralAndRepeated",
                "SELECT * FROM VOO WHERE CDFILIAL=:P_CDFILIAL AND (CDCIA=:P_CDCIA OR :P_CDCIA='T') AND X=:p_cdfilial",
                {"P_CDFILIAL", "P_CDCIA"}},
        SqlCase{"InsideQuotes", "SELECT ':NAO', \"a:NAO\", 'it''s :NAO' FROM T WHERE A = :SIM", {"SIM"}},
        SqlCase{"InComments", "SELECT 1 -- :NAO\n FROM T /* :NAO */ WHERE A=:SIM", {"SIM"}},
        SqlCase{"Casts", "SELECT A::TEXT FROM T WHERE B = :B1", {"B1"}},
        SqlCase{"TimeLiteralAndBareColon", "SELECT '10:30' , 1 : 2 FROM T", {}},
        SqlCase{"UnterminatedQuote", "SELECT * FROM T WHERE A = ':NAO", {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Params, ReparsingKeepsTheValuesOfParametersThatRemain) {
  TParams params;
  params.ParseSQL("WHERE A = :A AND B = :B");
  params.ParamByName("a").SetAsString("0001");
  params.ParamByName("B").SetAsString("x");
  // A survives with its value, C arrives null and B is dropped; FindParam then returns null where
  // ParamByName raises.
  params.ParseSQL("WHERE A = :A AND C = :C");
  EXPECT_EQ(params.ParamByName("A").AsString(), "0001");
  EXPECT_TRUE(params.ParamByName("C").IsNull());
  EXPECT_EQ(params.FindParam("B"), nullptr);
  EXPECT_THROW(params.ParamByName("B"), EDatabaseError);
}

TEST(Params, AddedParametersKeepTheirPlaceInMemory) {
  TParams params;
  // This reference is held across 98 further additions, so growing the list must not move existing
  // parameters.
  TParam& first = params.Add("P1");
  for (int i = 2; i < 100; ++i) params.Add("P" + std::to_string(i));
  first.SetValue(Variant(3.5));
  EXPECT_EQ(params.ParamByName("P1").Value(), Variant(3.5));
}

}  // namespace
}  // namespace mac

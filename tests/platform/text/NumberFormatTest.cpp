/*
 * Checks both directions between doubles and text: FloatToStr and FormatFloat write a number,
 * StrToFloat and TryStrToFloat read one. Most tests walk a table of value and text pairs, and a
 * failure prints the pair it stopped on. The conversions take their separators from the global
 * format settings at the time of the call, so a test changes those settings first. The fixture
 * puts them back afterwards, which lets each test start from a decimal comma and a thousands
 * point.
 */
#include <cmath>
#include <limits>

#include "ConvertErrorMessage.h"
#include "SettingsGuard.h"
#include "platform/core/Exceptions.h"
#include "platform/text/Convert.h"

namespace mac {
namespace {

using NumberFormat = testing::SettingsGuard;

// Used in both directions: for FloatToStr the value is the input and the text is expected, for
// StrToFloat it is the other way round.
struct FormatCase {
  double value;
  const char* text;
};

TEST_F(NumberFormat, FloatToStrGeneralFormWithComma) {
  const double inf = std::numeric_limits<double>::infinity();
  // Fifteen significant digits are kept, so 2.0 / 3 ends in 7 and 0.1 + 0.2 loses its binary tail.
  // The exponent form starts at 1e15 for large values; for small ones 0.0001 is still written out
  // and 0.00001 is not.
  const FormatCase cases[] = {
      {15, "15"},
      {12.5, "12,5"},
      {-0.5, "-0,5"},
      {0, "0"},
      {-0.0, "0"},
      {1234567.5, "1234567,5"},  // never a thousands separator
      {0.1 + 0.2, "0,3"},
      {1.0 / 3, "0,333333333333333"},
      {2.0 / 3, "0,666666666666667"},
      {123456789012345, "123456789012345"},
      {999999999999999.9, "1E15"},  // 15 digits round up into a sixteenth
      {1e15, "1E15"},
      {1e20, "1E20"},
      {-2.5e21, "-2,5E21"},
      {0.0001, "0,0001"},
      {0.00001, "1E-5"},
      {1.5e-7, "1,5E-7"},
      {inf, "INF"},
      {-inf, "-INF"},
      {std::nan(""), "NAN"},
  };
  for (const auto& c : cases) EXPECT_EQ(FloatToStr(c.value), c.text) << c.value;
}

TEST_F(NumberFormat, FloatToStrUsesTheSettingsSeparator) {
  UsePoint();
  EXPECT_EQ(FloatToStr(12.5), "12.5");
  EXPECT_EQ(FloatToStr(1234567.25), "1234567.25");
  // A separator that is neither comma nor point shows that the exponent form reads the setting
  // too.
  FormatSettings().DecimalSeparator = '|';
  EXPECT_EQ(FloatToStr(1.5e-7), "1|5E-7");
}

struct PatternCase {
  const char* pattern;
  double value;
  const char* text;
};

// Reads the global settings through FormatFloat, so the caller has to set the separators before
// calling it.
void ExpectPatterns(std::initializer_list<PatternCase> cases) {
  for (const auto& c : cases)
    EXPECT_EQ(FormatFloat(c.pattern, c.value), c.text) << c.pattern << " with " << c.value;
}

TEST_F(NumberFormat, FormatFloatPatternsWithComma) {
  // Rounding comes before the choice of section and sign: 0.04 rounds to 0,0 and takes the zero
  // section, and -0.01 loses its minus. Surplus whole digits go in front of the first placeholder,
  // so 123456 in 00-00 gives 1234-56.
  ExpectPatterns({
      // Literals before the placeholder; the whole number goes where the placeholder is.
      {"1:0", 3.6, "1:4"},
      {"1:0", 12, "1:12"},
      {"1:0", 4, "1:4"},
      {"1:0", 0, "1:0"},
      {"1:0", 0.5, "1:1"},  // half away from zero
      {"1:0", 2.5, "1:3"},
      {"1:0", 0.49, "1:0"},
      {"1:0", -3.6, "-1:4"},
      {"1:0", 1234567, "1:1234567"},
      // '%' is a literal: no scaling.
      {"0.00%", 12.5, "12,50%"},
      {"0.00%", 0, "0,00%"},
      {"0.00%", 0.005, "0,01%"},
      {"0.00%", 2.675, "2,68%"},  // rounds as it reads, not as the binary value lies
      {"0.00%", 100, "100,00%"},
      {"0.00%", 99.999, "100,00%"},
      // Thousands grouping, optional digits.
      {"#,##0.00", 1234567.891, "1.234.567,89"},
      {"#,##0", 999.5, "1.000"},
      {"#,##0", 0, "0"},
      {"#,##0", -1234, "-1.234"},
      {"#,##0", 123, "123"},
      {"0.##", 5, "5"},
      {"0.##", 5.1, "5,1"},
      {"0.##", 5.129, "5,13"},
      {"#", 0, ""},
      {"#.##", 0.5, ",5"},
      {".00", 12.5, "12,50"},
      {"000", 7, "007"},
      {"00-00", 1234, "12-34"},
      {"00-00", 5, "00-05"},
      {"00-00", 123456, "1234-56"},
      {"0.00", 1e20, "100000000000000000000,00"},
      // Quoted literals pass through untouched, placeholder characters included.
      {"'R$ '#,##0.00", 1234.5, "R$ 1.234,50"},
      {"\"n=0#.\"0", 3, "n=0#.3"},
      {"0' kg'", 2.4, "2 kg"},
      // Sections: positive; negative (writes its own sign); zero (after rounding).
      {"0.0;(0.0)", -2.25, "(2,3)"},
      {"0.0;(0.0)", 2.25, "2,3"},
      {"0.0;(0.0);zero", 0, "zero"},
      {"0.0;(0.0);zero", 0.04, "zero"},
      {"0.0;;zero", -1.5, "-1,5"},
      {"0", -0.4, "0"},  // no "-0"
      {"0.0;(0.0)", -0.01, "0,0"},
      // Scientific.
      {"0.00E+00", 12345, "1,23E+04"},
      {"0.00E+00", 0.00012345, "1,23E-04"},
      {"0.00E-00", 12345, "1,23E04"},
      {"0.00E+00", 9.999e9, "1,00E+10"},
      {"0.00E+00", 0, "0,00E+00"},
      {"00.0E+0", 12345, "12,3E+3"},
      // No pattern: the general form.
      {"", 12.5, "12,5"},
  });
}

TEST_F(NumberFormat, FormatFloatFollowsTheSettings) {
  UsePoint();
  // The comma and the point inside a pattern are placeholders: the same #,##0.00 that gave a
  // decimal comma above now writes 1,234.50.
  ExpectPatterns({
      {"0.00%", 12.5, "12.50%"},
      {"#,##0.00", 1234.5, "1,234.50"},
      {"1:0", 3.6, "1:4"},
      {"0.00E+00", 12345, "1.23E+04"},
  });
}

TEST_F(NumberFormat, StrToFloatReadsPlainNumbers) {
  const FormatCase cases[] = {
      {12.5, "12,5"}, {-3, " -3 "},   {4, "+4"},
      {1000, "1e3"},  {0.015, "1,5E-2"}, {0.5, ",5"}, {5, "5,"},
      {0, "0"},       {-0.25, "-0,25"},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(StrToFloat(c.text), c.value) << c.text;
}

TEST_F(NumberFormat, StrToFloatRefusesBadText) {
  // 1e999 is beyond the range of a double and must be refused, not read as infinity.
  for (const char* bad : {"", " ", "abc", "-", ",", "1,2,3", "1.234,5", "1e", "1e+", "12abc",
                          "1 2", "inf", "nan", "1e999", "--1", "0x10", "1E5.5", "1.2.3",
                          // a thousands separator or a point is no decimal separator here
                          "1.000", "12.5", ".5"}) {
    EXPECT_FALSE(TryStrToFloat(bad).has_value()) << bad;
    EXPECT_THROW(StrToFloat(bad), EConvertError) << bad;
  }
}

TEST_F(NumberFormat, StrToFloatMessageNamesTheText) {
  EXPECT_EQ(testing::ConvertErrorMessage([] { StrToFloat("abc"); }),
            "'abc' não é um valor numérico válido");
}

TEST_F(NumberFormat, StrToFloatTakesOnlyTheSettingsSeparator) {
  UsePoint();
  EXPECT_DOUBLE_EQ(StrToFloat("12.5"), 12.5);
  EXPECT_FALSE(TryStrToFloat("12,5").has_value());
  FormatSettings().DecimalSeparator = '|';
  EXPECT_DOUBLE_EQ(StrToFloat("12|5"), 12.5);
  EXPECT_FALSE(TryStrToFloat("12.5").has_value());
  EXPECT_FALSE(TryStrToFloat("12,5").has_value());
  // These settings are local; the global decimal separator is still the bar.
  TFormatSettings point;
  point.DecimalSeparator = '.';
  // An empty optional never equals a number, so this one comparison covers both a refusal and a
  // wrong value.
  EXPECT_EQ(TryStrToFloat("12.5", point), 12.5) << "explicit settings, not the global ones";
}

TEST_F(NumberFormat, FloatToStrReadsBack) {
  // Both separators change together so that they never become the same character.
  const std::pair<char, char> separators[] = {{',', '.'}, {'.', ','}};
  for (const auto& [decimal, thousands] : separators) {
    FormatSettings().DecimalSeparator = decimal;
    FormatSettings().ThousandSeparator = thousands;
    // Exact equality can be asked for because none of these values has more than fifteen
    // significant digits. 1e20 and 1.5e-7 take the path through the exponent form.
    for (double v : {15.0, 12.5, -0.001, 123456.789, 1e20, 1.5e-7, 0.1, 98765432109876.5})
      EXPECT_EQ(StrToFloat(FloatToStr(v)), v) << v << " with " << decimal;
  }
}

}  // namespace
}  // namespace mac

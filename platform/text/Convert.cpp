// Number to text and back in the platform's format settings.
#include "platform/text/Convert.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <vector>

#include "platform/core/Exceptions.h"
#include "platform/text/FormatSettings.h"
#include "platform/text/Utf8.h"

namespace mac {

namespace {

// A magnitude as decimal digits: 0.Digits x 10^Exponent, no trailing zeros; no digits is 0.
// Working on the 15 significant digits a user sees, rather than on the binary value, makes
// 2.675 round to 2.68 as it reads.
struct Decimal {
  // 12.5 is "125" with Exponent 2; 0.05 is "5" with Exponent -1.
  std::string Digits;
  int Exponent = 0;
  bool IsZero() const { return Digits.empty(); }
};

constexpr int kSignificantDigits = 15;

void StripTrailingZeros(Decimal& d) {
  while (!d.Digits.empty() && d.Digits.back() == '0') d.Digits.pop_back();
  // Gives zero a single form, whatever exponent the digits had before.
  if (d.Digits.empty()) d.Exponent = 0;
}

// Prints one digit, a point and 14 decimals, then gathers the digits and skips the point. The
// printed exponent counts from after the first digit, Exponent from before it, hence the + 1:
// 2.675 becomes "2675" with Exponent 1. The value must be finite, since "inf" and "nan" have no
// 'e' to end the loop; the callers deal with those first.
Decimal ToDecimal(double magnitude) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.*e", kSignificantDigits - 1, magnitude);
  Decimal d;
  const char* p = buf;
  for (; *p != 'e'; ++p)
    if (*p >= '0' && *p <= '9') d.Digits += *p;
  d.Exponent = std::atoi(p + 1) + 1;
  StripTrailingZeros(d);
  return d;
}

// Keeps `keep` leading digits, rounding half away from zero.
void RoundTo(Decimal& d, int keep) {
  if (d.IsZero() || keep >= static_cast<int>(d.Digits.size())) return;
  // The first digit then lies at least one place beyond the one that decides the rounding, so the
  // value goes to zero: 0.004 to one decimal has keep -1.
  if (keep < 0) {
    d = Decimal{};
    return;
  }
  // With keep 0 the first digit alone decides: 0.6 to no decimals empties the digits, then the
  // carry below makes it 1.
  const bool up = d.Digits[static_cast<std::size_t>(keep)] >= '5';
  d.Digits.resize(static_cast<std::size_t>(keep));
  if (up) {
    int i = keep - 1;
    // The carry runs left through the nines. 9.96 to one decimal keeps "99", which turns to "00";
    // no digit is left to raise, so it becomes "1" with the exponent one up, which is 10.
    for (; i >= 0 && d.Digits[static_cast<std::size_t>(i)] == '9'; --i)
      d.Digits[static_cast<std::size_t>(i)] = '0';
    if (i >= 0) {
      ++d.Digits[static_cast<std::size_t>(i)];
    } else {
      d.Digits = "1";
      ++d.Exponent;
    }
  }
  StripTrailingZeros(d);
}

// The digits left of the point, "" for a value below 1.
std::string IntegerDigits(const Decimal& d) {
  if (d.Exponent <= 0) return {};
  const auto n = static_cast<std::size_t>(d.Exponent);
  // Stripped zeros come back here: 1500 is "15" with Exponent 4, so two zeros are appended.
  std::string s = d.Digits.substr(0, n);
  s.append(n - s.size(), '0');
  return s;
}

// The digits right of the point, without trailing zeros.
std::string FractionDigits(const Decimal& d) {
  if (d.IsZero()) return {};
  if (d.Exponent >= 0)
    return static_cast<std::size_t>(d.Exponent) < d.Digits.size()
               ? d.Digits.substr(static_cast<std::size_t>(d.Exponent))
               : std::string();
  // A negative exponent counts the zeros between the point and the first digit: 0.05 gives "05".
  return std::string(static_cast<std::size_t>(-d.Exponent), '0') + d.Digits;
}

std::string NonFiniteText(double v) {
  // Tested first because NaN compares false with 0 and would come out as INF.
  if (std::isnan(v)) return "NAN";
  return v < 0 ? "-INF" : "INF";
}

// ---- FormatFloat patterns ----

enum class TokenKind { Digit, Point, Literal, Exponent };

// One piece of a section, in pattern order. Digit tokens do not say whether they were '0' or '#';
// that survives only in the section's minimum counts.
struct Token {
  TokenKind Kind;
  std::string Text;  // literal text
};

// A parsed pattern section. "#,##0.00" gives IntPlaces 4, MinInt 1, FracPlaces 2, MinFrac 2 and
// Thousands set.
struct Section {
  std::vector<Token> Tokens;
  int IntPlaces = 0;     // digit placeholders left of the point
  int MinInt = 0;        // from the first '0' left of the point to the point
  int FracPlaces = 0;    // digit placeholders right of the point
  int MinFrac = 0;       // up to the last '0' right of the point
  bool Thousands = false;
  bool Scientific = false;
  bool ExponentSignAlways = false;  // "E+" rather than "E-"
  char ExponentLetter = 'E';
  int ExponentDigits = 0;
};

// Cuts at semicolons outside quotes, at most twice, so a further ';' stays in the third section as
// a literal. The result has at least one entry, which FormatFloat relies on, and its views point
// into the pattern.
std::vector<std::string_view> SplitSections(std::string_view pattern) {
  std::vector<std::string_view> out;
  std::size_t start = 0;
  char quote = 0;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const char c = pattern[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == ';' && out.size() < 2) {
      out.push_back(pattern.substr(start, i - start));
      start = i + 1;
    }
  }
  out.push_back(pattern.substr(start));
  return out;
}

Section ParseSection(std::string_view text) {
  Section s;
  bool afterPoint = false;
  bool seenIntZero = false;
  auto literal = [&](std::string_view t) {
    // Neighbouring literals are joined into one token, as the scan feeds unquoted ones in a byte
    // at a time; a character of several bytes passes through whole.
    if (!s.Tokens.empty() && s.Tokens.back().Kind == TokenKind::Literal)
      s.Tokens.back().Text += t;
    else
      s.Tokens.push_back({TokenKind::Literal, std::string(t)});
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '0' || c == '#') {
      s.Tokens.push_back({TokenKind::Digit, {}});
      if (afterPoint) {
        ++s.FracPlaces;
        // Takes the count so far, so a '#' before a later '0' is forced too: ".0#0" has MinFrac 3.
        if (c == '0') s.MinFrac = s.FracPlaces;
      } else {
        ++s.IntPlaces;
        if (c == '0') seenIntZero = true;
        // From the first '0' on, a '#' counts as well: "0##" shows at least three digits.
        if (seenIntZero) ++s.MinInt;
      }
    } else if (c == '.') {
      if (!afterPoint) s.Tokens.push_back({TokenKind::Point, {}});
      afterPoint = true;
    } else if (c == ',') {
      if (!afterPoint) s.Thousands = true;
    } else if (c == '"' || c == '\'') {
      const std::size_t end = text.find(c, i + 1);
      // A quote left open runs to the end of the section.
      const std::size_t stop = end == std::string_view::npos ? text.size() : end;
      literal(text.substr(i + 1, stop - i - 1));
      i = stop;
    } else if ((c == 'E' || c == 'e') && !s.Scientific && i + 1 < text.size() &&
               (text[i + 1] == '+' || text[i + 1] == '-')) {
      s.Scientific = true;
      s.ExponentLetter = c;
      s.ExponentSignAlways = text[i + 1] == '+';
      i += 2;
      while (i < text.size() && text[i] == '0') {
        ++s.ExponentDigits;
        ++i;
      }
      // The loop above stops on the first character after the exponent; stepping back lets the for
      // loop's own increment land on it.
      --i;
      s.Tokens.push_back({TokenKind::Exponent, {}});
    } else {
      literal(text.substr(i, 1));
    }
  }
  return s;
}

// The value brought to the section's number of decimals (for scientific sections, to its
// mantissa digits), and the power of ten that a scientific section shows.
struct Rounded {
  Decimal Mantissa;
  int Exponent10 = 0;
};

Rounded RoundFor(const Section& s, double magnitude) {
  Rounded r;
  r.Mantissa = ToDecimal(magnitude);
  if (!s.Scientific) {
    // The exponent is the number of digits before the point, so adding the decimals gives the
    // digits to keep: 2.675 to two places keeps 1 + 2 digits, "267", and the 5 after them makes it
    // "268".
    RoundTo(r.Mantissa, r.Mantissa.Exponent + s.FracPlaces);
    return r;
  }
  if (r.Mantissa.IsZero()) return r;
  const int intDigits = s.IntPlaces > 0 ? s.IntPlaces : 1;
  // Rounding comes before the exponent is read, because a carry can raise it: 9.999 under
  // "0.00E+00" rounds to 10.0, so the power shown is 1 and the mantissa 1.00. 12345 gives 1.23 and
  // power 4.
  RoundTo(r.Mantissa, intDigits + s.FracPlaces);
  r.Exponent10 = r.Mantissa.Exponent - intDigits;
  r.Mantissa.Exponent = intDigits;
  return r;
}

std::string RenderSection(const Section& s, const Rounded& r, bool minus) {
  const TFormatSettings& fs = FormatSettings();
  std::string intDigits = IntegerDigits(r.Mantissa);
  // Zero has no integer digits, so "0" pads it to "0" while "#" shows nothing.
  if (static_cast<int>(intDigits.size()) < s.MinInt)
    intDigits.insert(0, static_cast<std::size_t>(s.MinInt) - intDigits.size(), '0');
  std::string fracDigits = FractionDigits(r.Mantissa);
  if (static_cast<int>(fracDigits.size()) < s.MinFrac)
    fracDigits.append(static_cast<std::size_t>(s.MinFrac) - fracDigits.size(), '0');

  std::string out;
  if (minus) out += '-';
  const int n = static_cast<int>(intDigits.size());
  auto emitIntDigit = [&](int idx) {
    out += intDigits[static_cast<std::size_t>(idx)];
    // Grouping counts from the right end of the number, not from the placeholders, so overflow
    // digits and padding zeros are grouped alike.
    const int fromRight = n - 1 - idx;
    if (s.Thousands && fromRight > 0 && fromRight % 3 == 0) out += fs.ThousandSeparator;
  };

  int intPlace = 0;
  int fracPlace = 0;
  bool afterPoint = false;
  bool pointWritten = false;
  for (const Token& t : s.Tokens) {
    switch (t.Kind) {
      case TokenKind::Literal:
        out += t.Text;
        break;
      case TokenKind::Point:
        afterPoint = true;
        // Without a placeholder before the point there is no other place for the integer digits:
        // ".00" with 12.5 writes the 12 here.
        if (s.IntPlaces == 0)
          for (int i = 0; i < n; ++i) emitIntDigit(i);
        break;
      case TokenKind::Digit:
        if (!afterPoint) {
          // Digits beyond the placeholders all go where the first placeholder stands.
          const int fromRight = s.IntPlaces - 1 - intPlace;
          // "0:00" with 1234 has three places for four digits. The first place writes the extra 1
          // and then its own 2, and the rest follow the literal: "12:34".
          if (intPlace == 0)
            for (int i = 0; i < n - s.IntPlaces; ++i) emitIntDigit(i);
          const int idx = n - 1 - fromRight;
          // A negative index is a '#' with no digit to show.
          if (idx >= 0) emitIntDigit(idx);
          ++intPlace;
        } else {
          if (fracPlace < static_cast<int>(fracDigits.size())) {
            // The separator waits for the first decimal, so "0.##" with 5 gives "5" with no
            // separator after it.
            if (!pointWritten) out += fs.DecimalSeparator;
            pointWritten = true;
            out += fracDigits[static_cast<std::size_t>(fracPlace)];
          }
          ++fracPlace;
        }
        break;
      case TokenKind::Exponent: {
        out += s.ExponentLetter;
        const int e = r.Exponent10;
        if (e < 0)
          out += '-';
        else if (s.ExponentSignAlways)
          out += '+';
        std::string digits = std::to_string(e < 0 ? -e : e);
        if (static_cast<int>(digits.size()) < s.ExponentDigits)
          digits.insert(0, static_cast<std::size_t>(s.ExponentDigits) - digits.size(), '0');
        out += digits;
        break;
      }
    }
  }
  return out;
}

bool HasPlaceholders(const Section& s) { return s.IntPlaces + s.FracPlaces > 0; }

[[noreturn]] void RaiseNotNumeric(std::string_view s) {
  throw EConvertError("'" + std::string(s) + "' não é um valor numérico válido");
}

}  // namespace

std::string FloatToStr(double v) {
  if (!std::isfinite(v)) return NonFiniteText(v);
  const Decimal d = ToDecimal(std::fabs(v));
  if (d.IsZero()) return "0";
  const char sep = FormatSettings().DecimalSeparator;
  std::string out = v < 0 ? "-" : "";
  // Exponent is one more than the power shown. 1e15 has Exponent 16 and becomes "1E15"; 0.0001 has
  // -3 and stays in plain form, while 0.00001 becomes "1E-5".
  if (d.Exponent > kSignificantDigits || d.Exponent < -3) {
    out += d.Digits[0];
    if (d.Digits.size() > 1) {
      out += sep;
      out += d.Digits.substr(1);
    }
    out += 'E';
    out += std::to_string(d.Exponent - 1);
    return out;
  }
  const std::string intDigits = IntegerDigits(d);
  out += intDigits.empty() ? "0" : intDigits;
  const std::string frac = FractionDigits(d);
  if (!frac.empty()) {
    out += sep;
    out += frac;
  }
  return out;
}

std::string FormatFloat(std::string_view pattern, double v) {
  if (!std::isfinite(v)) return NonFiniteText(v);
  const std::vector<std::string_view> texts = SplitSections(pattern);
  if (texts.size() == 1 && texts[0].empty()) return FloatToStr(v);

  // The first section decides whether the value rounds to zero; such a value takes the zero
  // section where there is one, else the first section, and shows no sign.
  Section section = ParseSection(texts[0]);
  Rounded r = RoundFor(section, std::fabs(v));
  bool minus = v < 0 && !r.Mantissa.IsZero();
  if (r.Mantissa.IsZero() && texts.size() >= 3 && !texts[2].empty()) {
    section = ParseSection(texts[2]);
    // The zero section gets a true zero, not the value that rounded to it, so 0.004 under
    // "0.00;;0.000" shows three zero decimals rather than the 4.
    r = RoundFor(section, 0.0);
  } else if (minus && texts.size() >= 2 && !texts[1].empty()) {
    // A negative section writes its own sign.
    section = ParseSection(texts[1]);
    // Rounded afresh from the value, since this section may have other decimals than the first.
    r = RoundFor(section, std::fabs(v));
    minus = false;
  }
  // A section of literals alone shows no number, so it gets no sign either.
  minus = minus && HasPlaceholders(section);
  return RenderSection(section, r, minus);
}

std::optional<double> TryStrToFloat(std::string_view s) { return TryStrToFloat(s, FormatSettings()); }

// Checks the text by hand while copying it to a buffer in the form from_chars reads: '.' for the
// decimal separator and no leading '+', which from_chars refuses.
std::optional<double> TryStrToFloat(std::string_view s, const TFormatSettings& settings) {
  const std::string t = Trim(s);
  // Only the settings' decimal separator: with "," a Brazilian "1.000" means one thousand,
  // which is no number typed here, rather than one.
  const char sep = settings.DecimalSeparator;
  std::string buf;
  std::size_t i = 0;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
    if (t[i] == '-') buf += '-';
    ++i;
  }
  // Counts digits on both sides of the separator, so that one side may be empty but a lone
  // separator or sign is no number.
  int mantissaDigits = 0;
  for (; i < t.size() && IsDigit(static_cast<unsigned char>(t[i])); ++i, ++mantissaDigits)
    buf += t[i];
  if (i < t.size() && t[i] == sep) {
    buf += '.';
    for (++i; i < t.size() && IsDigit(static_cast<unsigned char>(t[i])); ++i, ++mantissaDigits)
      buf += t[i];
  }
  if (mantissaDigits == 0) return std::nullopt;
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    buf += 'e';
    ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) buf += t[i++];
    int expDigits = 0;
    for (; i < t.size() && IsDigit(static_cast<unsigned char>(t[i])); ++i, ++expDigits)
      buf += t[i];
    if (expDigits == 0) return std::nullopt;
  }
  if (i != t.size()) return std::nullopt;
  double v = 0;
  const auto [end, ec] = std::from_chars(buf.data(), buf.data() + buf.size(), v);
  // Also refuses a well-formed text too large for a double, such as "1E999".
  if (ec != std::errc() || end != buf.data() + buf.size() || !std::isfinite(v))
    return std::nullopt;
  return v;
}

double StrToFloat(std::string_view s) {
  const std::optional<double> v = TryStrToFloat(s);
  if (!v) RaiseNotNumeric(s);
  return *v;
}

}  // namespace mac

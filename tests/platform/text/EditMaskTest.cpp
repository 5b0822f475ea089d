#include "platform/text/EditMask.h"

#include <random>

#include "SettingsGuard.h"
#include "platform/text/Utf8.h"

namespace mac {
namespace {

using Masks = testing::SettingsGuard;

TEST_F(Masks, TypedTextIsStoredShownAndLimited) {
  const struct {
    const char* mask;
    const char* typed;
    const char* stored;
    const char* shown;
    bool full;
  } cases[] = {
      {">aaaa;0; ", "ab1", "AB1", "AB1 ", false},
      {">aaaa;0; ", "ab1cd", "AB1C", "AB1C", true},  // a fifth character is refused
      {">aaaa;0; ", "ção", "ÇÃO", "ÇÃO ", false},
      {">aaaa;0; ", "çãéõx", "ÇÃÉÕ", "ÇÃÉÕ", true},  // four characters, eight bytes
      {">aaaaa;0; ", "ab-1", "AB", "AB   ", false},  // a character that fits nowhere ends it
      {"99.99.99.999;0;_", "010203001", "010203001", "01.02.03.001", true},
      {"99.99.99.999;0;_", "01.02.03.001", "010203001", "01.02.03.001", true},
      {"99.99.99.999;1;_", "010203001", "01.02.03.001", "01.02.03.001", true},
      {"99.99.99.999;0;_", "0102", "0102", "01.02.__.___", false},
      {"99.99.99.999;1;_", "0102", "01.02", "01.02.__.___", false},
      {"99-99;0;_", "1 3", "1 3", "1_-3_", false},  // a blank keeps its place
      // Literals not saved: a character the next position takes is a value, not the literal.
      {"C-C;0;_", "a--", "a-", "a--", true},
      {"C-C;0;_", "a-", "a-", "a--", true},
      {"9 99;0;_", "1  5", "1", "1 __", false},
      {"9 99;0;_", "1 5", "1 5", "1 _5", true},
      {"<LL", "AB", "ab", "ab", true},
      {"LL>ll<>ll", "abcdef", "abCDef", "abCDef", true},
      {"!99/99/9999;1;_", "18122026", "18/12/2026", "18/12/2026", true},
      {"\\(99\\);1;_", "12", "(12)", "(12)", true},  // closing literals once it is filled
      {"(99);1;_", "1", "(1", "(1_)", false},
      {"00:00;1;_", "1430", "14:30", "14:30", true},
      {"#99;1;_", "-12", "-12", "-12", true},
      {"L\\L0;1;_", "a1", "aL1", "aL1", true},  // an escaped mask letter is a literal
      {"L\\L0;1;_", "ab1", "a", "aL_", false},  // the literal is the mask's own, not typed
      {"00;0", "1", "1", "1_", false},            // '_' by default
      {"00;0;·", "1", "1", "1·", false},           // a blank character of two bytes
      {"cc;0;_", "a\x01", "a", "a_", false},       // no control characters
      {"", "anything at all", "anything at all", "anything at all", false},
  };
  for (const auto& c : cases) {
    const EditMask m(c.mask);
    EXPECT_EQ(m.Apply(c.typed), c.stored) << c.mask << " typed " << c.typed;
    EXPECT_EQ(m.Display(m.Apply(c.typed)), c.shown) << c.mask << " typed " << c.typed;
    EXPECT_EQ(m.Full(m.Apply(c.typed)), c.full) << c.mask << " typed " << c.typed;
    // What was stored reads back the same.
    EXPECT_EQ(m.Apply(m.Apply(c.typed)), c.stored) << c.mask << " typed " << c.typed;
  }
}

TEST_F(Masks, SectionsAndPositions) {
  const EditMask m(">aaaa;0; ");
  EXPECT_FALSE(m.SaveLiterals());
  EXPECT_EQ(m.BlankChar(), U' ');
  EXPECT_EQ(m.InputCount(), 4u);
  ASSERT_EQ(m.Positions().size(), 4u);
  for (const MaskPosition& p : m.Positions()) {
    EXPECT_EQ(p.Kind, MaskCharKind::LetterOrDigit);
    EXPECT_FALSE(p.Required);
    EXPECT_EQ(p.Case, MaskCase::Upper);
  }

  const EditMask product("99.99.99.999;0;_");
  EXPECT_EQ(product.InputCount(), 9u);
  EXPECT_EQ(product.Positions().size(), 12u);
  EXPECT_EQ(product.Positions()[2].Kind, MaskCharKind::Literal);
  EXPECT_EQ(product.Positions()[2].Literal, U'.');
  EXPECT_EQ(product.BlankChar(), U'_');

  EXPECT_TRUE(EditMask("99").SaveLiterals());
  EXPECT_TRUE(EditMask("99;1").SaveLiterals());
  EXPECT_TRUE(EditMask("").Empty());
  EXPECT_EQ(EditMask("LlAaCc09#").InputCount(), 9u);
}

TEST_F(Masks, AcceptChecksKindAndAppliesCase) {
  const EditMask m(">LA<C09#-");
  const struct {
    std::size_t pos;
    char32_t typed;
    std::optional<char32_t> stored;
  } cases[] = {
      {0, U'é', U'É'},   {0, U'1', std::nullopt}, {0, U' ', std::nullopt},
      {1, U'7', U'7'},   {1, U'ç', U'Ç'},         {1, U'-', std::nullopt},
      {2, U'Ã', U'ã'},   {2, U'%', U'%'},         {3, U'5', U'5'},
      {3, U'x', std::nullopt}, {4, U'0', U'0'},   {5, U'+', U'+'},
      {5, U'-', U'-'},   {5, U'a', std::nullopt}, {6, U'-', U'-'},
      {6, U'x', std::nullopt}, {7, U'1', std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(m.Accept(c.pos, c.typed), c.stored) << c.pos;
}

TEST_F(Masks, RequiredPositionsMakeAValueComplete) {
  const struct {
    const char* mask;
    const char* value;
    bool complete;
  } cases[] = {
      {"LL00;0;_", "AB12", true}, {"LL00;0;_", "AB1", false}, {"LL00;0;_", "", false},
      {"99/99;1;_", "", true},    {"ll00;0;_", "12", false},  {"aa-AA;1;_", "  -XY", true},
      {"aa-AA;1;_", "ab-X", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(EditMask(c.mask).Complete(c.value), c.complete) << c.mask << " " << c.value;
}

TEST_F(Masks, SeparatorsComeFromTheSettings) {
  FormatSettings().DateSeparator = '-';
  FormatSettings().TimeSeparator = '.';
  EXPECT_EQ(FormatMaskText("99/99/9999;1;_", "18122026"), "18-12-2026");
  EXPECT_EQ(FormatMaskText("99:99;1;_", "1430"), "14.30");
  EXPECT_EQ(FormatMaskText("99\\/99;1;_", "1430"), "14/30");
}

TEST_F(Masks, PlaceReportsWhereTheCaretStands) {
  const EditMask m("99.99;1;_");
  std::size_t typed = 99;
  EditMask::Slots slots = m.Place("12", &typed);
  EXPECT_EQ(typed, 2u);
  EXPECT_EQ(m.Shown(slots), "12.__");
  slots = m.Place("123", &typed);
  EXPECT_EQ(typed, 4u);  // past the literal it skipped
  slots[3].reset();
  EXPECT_EQ(m.Stored(slots), "12");
  EXPECT_EQ(m.Shown(slots), "12.__");
}

TEST_F(Masks, FormatMaskTextShowsAValueTheWayTheEditDoes) {
  const struct {
    const char* mask;
    const char* value;
    const char* text;
  } cases[] = {
      {"99.99.99.999;0;_", "010203001", "01.02.03.001"},
      {"99.99.99.999;0;_", "0102030019999", "01.02.03.001"},  // more than the mask holds
      {"99.99.99.999;0; ", "0102", "01.02.  .   "},
      {"99.99.99.999;0;_", "", "__.__.__.___"},
      {">aaaa;0; ", "sp01", "SP01"},
      {"", "010203001", "010203001"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatMaskText(c.mask, c.value), c.text) << c.mask;
  EXPECT_EQ(Utf8Length(FormatMaskText(">llll;0;·", "çã")), 4u);
}

// Random masks and texts: what the edit stores reads back the same, what it shows has one
// character per position, and what it stores never outgrows the mask. The literals used are
// none that an input position could take, where a stored value without its literals is read
// one way only.
TEST_F(Masks, StoredValuesReadBackTheSame) {
  const std::vector<std::string> maskParts = {"9", "0", "L", "l", "A", "a", ">", "<", "<>",
                                              ".", "/", "(", ")", "\\L"};
  const std::vector<std::string> textParts = {"1", "7", "a", "Z", "ç", "Õ", ".", "/", " ", "(",
                                              "-", "#"};
  std::mt19937 random(20261218);
  auto pick = [&](const std::vector<std::string>& parts) {
    return parts[std::uniform_int_distribution<std::size_t>(0, parts.size() - 1)(random)];
  };
  for (int round = 0; round < 2000; ++round) {
    std::string mask;
    for (int i = std::uniform_int_distribution<int>(1, 8)(random); i > 0; --i)
      mask += pick(maskParts);
    mask += round % 2 ? ";0;_" : ";1;_";
    std::string text;
    for (int i = std::uniform_int_distribution<int>(0, 10)(random); i > 0; --i)
      text += pick(textParts);

    const EditMask m(mask);
    if (m.Empty()) continue;  // only case changes: no mask at all
    const std::string stored = m.Apply(text);
    ASSERT_EQ(m.Apply(stored), stored) << mask << " typed " << text;
    ASSERT_EQ(Utf8Length(m.Display(stored)), m.Positions().size()) << mask << " typed " << text;
    ASSERT_LE(Utf8Length(stored), m.SaveLiterals() ? m.Positions().size() : m.InputCount())
        << mask << " typed " << text;
  }
}

}  // namespace
}  // namespace mac

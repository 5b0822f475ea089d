/*
 * Feeds JSON messages to ParseBrowserEvent and checks the BrowserEvent that comes back. The t
 * member chooses the Kind, and other members fill the fields that kind uses; a message that cannot
 * be read comes back as Unknown rather than as an exception. The message number in Seq is read
 * apart from the kind, so an Unknown message can still carry one.
 */
#include "hostapp/web/BrowserEvent.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace mac::hostapp::web {
namespace {

using K = BrowserEvent::Kind;

struct KeyCase {
  const char* Json;
  Word Key;
  TShiftState Shift;
};

// ASSERT_EQ returns from this function only: a message of the wrong kind ends its table, while a
// wrong key is reported and the next case still runs.
void ExpectKeys(const std::vector<KeyCase>& cases) {
  for (const KeyCase& c : cases) {
    const BrowserEvent ev = ParseBrowserEvent(c.Json);
    ASSERT_EQ(ev.What, K::Input) << c.Json;
    EXPECT_EQ(ev.Input, KeyInput(c.Key, c.Shift)) << c.Json;
  }
}

TEST(BrowserEvent, KeysCarryTheVirtualKeyAndShiftState) {
  // The shift number is a sum of bits, 1 for Shift, 2 for Alt and 4 for Ctrl, so 7 holds all
  // three.
  ExpectKeys({
      {R"({"t":"key","key":9,"shift":0})", VK_TAB, {}},
      {R"({"t":"key","key":9,"shift":1})", VK_TAB, {ssShift}},
      {R"({"t":"key","key":70,"shift":2})", 'F', {ssAlt}},
      {R"({"t":"key","key":46,"shift":4})", VK_DELETE, {ssCtrl}},
      {R"({"t":"key","key":120,"shift":7})", VK_F9, {ssShift, ssAlt, ssCtrl}},
  });
}

// The keys a windowed browser keeps for itself (or that a terminal cannot send) have
// alternatives that arrive as the keys they stand for; the same keys with other shifts stay.
TEST(BrowserEvent, AlternativesArriveAsTheKeysTheyStandFor) {
  // F6 (117) stands for Ctrl+Tab and keeps an added Shift, Alt+W for Ctrl+W, Ctrl+D for
  // Ctrl+Delete and Ctrl+J for Ctrl+Enter. The shifts have to match exactly: the last three rows,
  // Ctrl+F6, Alt+Shift+W and Alt+D, come through unchanged.
  ExpectKeys({
      {R"({"t":"key","key":117,"shift":0})", VK_TAB, {ssCtrl}},
      {R"({"t":"key","key":117,"shift":1})", VK_TAB, {ssCtrl, ssShift}},
      {R"({"t":"key","key":87,"shift":2})", 'W', {ssCtrl}},
      {R"({"t":"key","key":68,"shift":4})", VK_DELETE, {ssCtrl}},
      {R"({"t":"key","key":74,"shift":4})", VK_RETURN, {ssCtrl}},
      {R"({"t":"key","key":117,"shift":4})", VK_F6, {ssCtrl}},
      {R"({"t":"key","key":87,"shift":3})", 'W', {ssAlt, ssShift}},
      {R"({"t":"key","key":68,"shift":2})", 'D', {ssAlt}},
  });
}

TEST(BrowserEvent, ACaretAndAPasteCarryTheirPlaceAndText) {
  const BrowserEvent caret = ParseBrowserEvent(R"({"t":"caret","form":"F","name":"depData","start":4,"length":2})");
  EXPECT_EQ(caret.What, K::Caret);
  EXPECT_EQ(caret.Name, "depData");
  EXPECT_EQ(caret.Number, 4);
  EXPECT_EQ(caret.Length, 2);
  // A negative start is raised to 0 instead of being passed on.
  EXPECT_EQ(ParseBrowserEvent(R"({"t":"caret","name":"x","start":-3,"length":-1})").Number, 0);
  const BrowserEvent paste = ParseBrowserEvent(R"({"t":"paste","text":"71\n131"})");
  EXPECT_EQ(paste.What, K::Paste);
  EXPECT_EQ(paste.Text, "71\n131");
  // A block bigger than a planner pastes is no paste.
  const std::string huge = R"({"t":"paste","text":")" + std::string(70000, '1') + R"("})";
  EXPECT_EQ(ParseBrowserEvent(huge).What, K::Unknown);
}

TEST(BrowserEvent, ACharacterIsOneCodePoint) {
  // ç is two bytes in UTF-8 but one code point, so counting bytes would wrongly refuse it.
  EXPECT_EQ(ParseBrowserEvent(R"({"t":"char","ch":"ç"})").Input, CharInput(U'ç'));
  EXPECT_EQ(ParseBrowserEvent(R"({"t":"char","ch":"7"})").Input, CharInput(U'7'));
  // Two characters, none, or a control character are no typed character.
  for (const char* json : {R"({"t":"char","ch":"ab"})", R"({"t":"char","ch":""})", R"({"t":"char","ch":"\n"})"})
    EXPECT_EQ(ParseBrowserEvent(json).What, K::Unknown) << json;
}

TEST(BrowserEvent, ClicksNameTheFormAndTheControl) {
  // Number is shared between kinds: rec for a cell, result for an answer, index for a row, start
  // for a caret.
  const BrowserEvent cell = ParseBrowserEvent(
      R"({"t":"cell","form":"frmManCheckListAb","name":"dbgSubGrupo","field":"CONFIGSUBGRUPO","rec":3})");
  EXPECT_EQ(cell.What, K::Cell);
  EXPECT_EQ(cell.Form, "frmManCheckListAb");
  EXPECT_EQ(cell.Name, "dbgSubGrupo");
  EXPECT_EQ(cell.Field, "CONFIGSUBGRUPO");
  EXPECT_EQ(cell.Number, 3);
  EXPECT_EQ(cell.Shift, TShiftState{});
  // The keys held with a click on a cell, which mark rows.
  EXPECT_EQ(ParseBrowserEvent(R"({"t":"cell","name":"g","field":"F","rec":2,"shift":1})").Shift, TShiftState{ssShift});
  EXPECT_EQ(ParseBrowserEvent(R"({"t":"cell","name":"g","field":"F","rec":2,"shift":4})").Shift, TShiftState{ssCtrl});
  const BrowserEvent tab = ParseBrowserEvent(R"({"t":"tab","form":"f","name":"pgcPadrao","page":"tshSubGrupo"})");
  EXPECT_EQ(tab.What, K::Tab);
  EXPECT_EQ(tab.Page, "tshSubGrupo");
  EXPECT_EQ(ParseBrowserEvent(R"({"t":"answer","result":6})").Number, 6);
  // Unlike a caret's start, a row index of -1 is kept as it is.
  EXPECT_EQ(ParseBrowserEvent(R"({"t":"row","index":-1})").Number, -1);
}

// A key code must be a JSON number in range: 0, 70000 (above the 65535 a 16-bit Word holds) and a
// quoted 9 are all refused.
TEST(BrowserEvent, WhatIsNotUnderstoodIsIgnored) {
  for (const char* json : {"", "[]", "{", R"({"t":"launch"})", R"({"t":"key","key":0})", R"({"t":"key","key":70000})",
                           R"({"t":"key","key":"9"})", "null"})
    EXPECT_EQ(ParseBrowserEvent(json).What, K::Unknown) << json;
}

// Every message may carry its number, whatever its kind, even one the host ignores; a number
// that is none leaves the message unnumbered, as the page's older messages were.
TEST(BrowserEvent, AMessageCarriesItsNumber) {
  struct Case {
    const char* Json;
    std::optional<std::int64_t> Seq;
  };
  // The highest number taken is 9007199254740992, 2 to the 53rd; one more is the first whole
  // number a double cannot hold, and it is refused. Zero, negatives, fractions and strings count
  // as none, and so does a seq inside an array, since the message itself must be the object.
  for (const Case& c : std::vector<Case>{
           {R"({"t":"key","key":9,"shift":0,"seq":1})", 1},
           {R"({"t":"click","form":"f","name":"n","seq":4711})", 4711},
           {R"({"t":"metrics","fonts":{},"seq":9007199254740992})", 9007199254740992},
           {R"({"t":"launch","seq":12})", 12},
           {R"({"t":"key","key":0,"seq":13})", 13},
           {R"({"t":"key","key":9,"shift":0})", std::nullopt},
           {R"({"t":"key","key":9,"shift":0,"seq":0})", std::nullopt},
           {R"({"t":"key","key":9,"shift":0,"seq":-3})", std::nullopt},
           {R"({"t":"key","key":9,"shift":0,"seq":"5"})", std::nullopt},
           {R"({"t":"key","key":9,"shift":0,"seq":2.5})", std::nullopt},
           {R"({"t":"key","key":9,"shift":0,"seq":9007199254740993})", std::nullopt},
           {R"([{"seq":3}])", std::nullopt},
       })
    EXPECT_EQ(ParseBrowserEvent(c.Json).Seq, c.Seq) << c.Json;
  EXPECT_EQ(ParseBrowserEvent(R"({"t":"key","key":9,"shift":1,"seq":2})").Input, KeyInput(VK_TAB, {ssShift}));
}

// Bad widths become 0 in place, so a list of three keeps three entries and each width stays at its
// own position.
TEST(BrowserEvent, MetricsAreWidthsPerFont) {
  const BrowserEvent ev = ParseBrowserEvent(R"({"t":"metrics","fonts":{"11":[256,320],"11b":[300,-5,"x"]}})");
  ASSERT_EQ(ev.What, K::Metrics);
  EXPECT_EQ(ev.Widths.at("11"), (std::vector<int>{256, 320}));
  // A width that is no width counts as none.
  EXPECT_EQ(ev.Widths.at("11b"), (std::vector<int>{300, 0, 0}));
}

}  // namespace
}  // namespace mac::hostapp::web

/*
 * Checks the date edit: how typed digits become text with separators, which texts count as a date,
 * and how a bad one is reported. A table of typed texts drives one parameterized test, and further
 * tests cover setting dates, weekday names and colour on an edit without a form. CheckValidDate
 * moves the focus, so its tests use a fixture with a shown form and a second edit.
 */
#include "host/DateEditPlus.h"

#include <gtest/gtest.h>

#include "platform/core/Exceptions.h"
#include "platform/text/Convert.h"
#include "platform/text/FormatSettings.h"
#include "platform/ui/Forms.h"
#include "tests/host/ScopedDialogs.h"

namespace mac {
namespace {

struct DateCase {
  const char* typed;
  const char* text;  // as the edit keeps it
  int year, month, day;  // 0: no date
  // GoogleTest finds this friend by argument lookup and prints the typed text for a case, not its
  // raw bytes.
  friend void PrintTo(const DateCase& c, std::ostream* os) { *os << '"' << c.typed << '"'; }
};

class DateEditParseTest : public ::testing::TestWithParam<DateCase> {};

TEST_P(DateEditParseTest, ReadsTheTypedDate) {
  TDateEditPlus edit(nullptr);
  edit.SetText(GetParam().typed);
  EXPECT_EQ(edit.Text(), GetParam().text);
  // Year 0 marks a text that is no date. Date() then gives the null date and does not throw, so
  // callers have to ask IsValidDate to tell.
  if (GetParam().year == 0) {
    EXPECT_FALSE(edit.IsValidDate());
    EXPECT_EQ(edit.Date(), TDateTime(0));
  } else {
    EXPECT_TRUE(edit.IsValidDate());
    EXPECT_EQ(edit.Date(), EncodeDate(GetParam().year, GetParam().month, GetParam().day));
  }
}

// Separators go in after the second and fourth digit, whether or not the result is a date:
// "31042026" is kept as 31/04/2026 but refused, as April has 30 days. Of the two-digit years, 26
// is read as 2026 and 99 as 1999.
INSTANTIATE_TEST_SUITE_P(
    Texts, DateEditParseTest,
    ::testing::Values(DateCase{"18122026", "18/12/2026", 2026, 12, 18},   // without separators
                      DateCase{"18/12/2026", "18/12/2026", 2026, 12, 18}, // with them
                      DateCase{"181226", "18/12/26", 2026, 12, 18},       // two-digit year
                      DateCase{"311299", "31/12/99", 1999, 12, 31},       // by the century window
                      DateCase{"29022024", "29/02/2024", 2024, 2, 29},
                      DateCase{"29022025", "29/02/2025", 0, 0, 0},        // no leap year
                      DateCase{"31042026", "31/04/2026", 0, 0, 0},
                      DateCase{"00122026", "00/12/2026", 0, 0, 0},
                      DateCase{"18132026", "18/13/2026", 0, 0, 0},
                      DateCase{"1812", "18/12", 0, 0, 0},                 // year missing
                      DateCase{"1812202", "18/12/202", 0, 0, 0},
                      DateCase{"", "", 0, 0, 0},                          // empty: no date
                      DateCase{"ab", "", 0, 0, 0}));                      // letters refused

TEST(DateEditPlusTest, SetDateShowsTheDateAndTheNullDateEmptiesTheEdit) {
  TDateEditPlus edit(nullptr);
  edit.SetDate(EncodeDate(2026, 12, 18));
  EXPECT_EQ(edit.Text(), "18/12/2026");
  edit.SetDate(TDateTime(0));
  EXPECT_EQ(edit.Text(), "");
}

TEST(DateEditPlusTest, FollowsTheDateSeparatorOfTheFormatSettings) {
  // The settings are shared by the whole program, so the old separator has to come back for the
  // other tests. EXPECT is used because a failing ASSERT would return before that.
  const char saved = FormatSettings().DateSeparator;
  FormatSettings().DateSeparator = '-';
  TDateEditPlus edit(nullptr);
  edit.SetText("18122026");
  EXPECT_EQ(edit.Text(), "18-12-2026");
  EXPECT_EQ(edit.Date(), EncodeDate(2026, 12, 18));
  FormatSettings().DateSeparator = saved;
}

TEST(DateEditPlusTest, SaveTimeKeepsTheTimeOfDay) {
  TDateEditPlus edit(nullptr);
  // A date's value counts days, so adding 0.5 gives noon.
  const TDateTime noon(EncodeDate(2026, 12, 18).Value + 0.5);
  edit.SetDate(noon);
  EXPECT_EQ(edit.Date(), noon);
  // Turning the option off also drops the time from the date already set, without another SetDate.
  edit.SetSaveTime(false);
  EXPECT_EQ(edit.Date(), EncodeDate(2026, 12, 18));
}

TEST(DateEditPlusTest, NamesTheWeekdaySundayFirst) {
  TDateEditPlus edit(nullptr);
  // The order of the names matters, as the weekday picks one by position: 18/12/2026 is a Friday
  // and takes the sixth, 20/12/2026 is a Sunday and takes the first.
  edit.NomeSemana().Assign({"Dom", "Seg", "Ter", "Qua", "Qui", "Sex", "Sáb"});
  edit.SetText("18122026");
  EXPECT_EQ(edit.DayName(), "Sex");
  edit.SetText("20122026");
  EXPECT_EQ(edit.DayName(), "Dom");
  edit.SetText("");
  EXPECT_EQ(edit.DayName(), "");
}

TEST(DateEditPlusTest, AValidDateTakesTheValidDateColour) {
  TDateEditPlus edit(nullptr);
  edit.SetValidDateColor(clBlue);
  // Without a year this is no date yet, so the text keeps the normal window colour.
  edit.SetText("1812");
  EXPECT_EQ(static_cast<const TControl&>(edit).Font().Color(), clWindowText);
  edit.SetText("18122026");
  EXPECT_EQ(static_cast<const TControl&>(edit).Font().Color(), clBlue);
}

class CheckValidDateTest : public ::testing::Test {
protected:
  CheckValidDateTest() {
    Application().CreateForm(form);
    other = new TEdit(form);
    other->SetParent(form);
    date = new TDateEditPlus(form);
    date->SetParent(form);
    form->Show();
    // The focus starts on the other edit, so a test can tell whether CheckValidDate moved it.
    other->SetFocus();
  }
  // The edits were created with the form as their owner, so they are not deleted one by one here.
  ~CheckValidDateTest() override { Application().FreeForms(); }

  // As a member it lasts until after the destructor body, so it is still in place while the forms
  // are freed.
  ScopedDialogs dialogs;
  TForm* form = nullptr;
  TEdit* other;
  TDateEditPlus* date;
};

TEST_F(CheckValidDateTest, ATextThatIsNoDateFocusesTheEditShowsWhyAndAborts) {
  date->SetText("31022026");
  // The message has been shown by the time EAbort is thrown; the exception only stops the action
  // that asked for the check.
  EXPECT_THROW(date->CheckValidDate(), EAbort);
  EXPECT_EQ(form->ActiveControl(), date);
  ASSERT_EQ(dialogs->Messages().size(), 1u);
  EXPECT_EQ(dialogs->Messages()[0].Type, mtError);
  EXPECT_EQ(dialogs->Messages()[0].Text, "31/02/2026 não é uma data válida.");
}

TEST_F(CheckValidDateTest, AnEmptyEditAndAValidDatePassSilently) {
  // An empty edit passes here although IsValidDate is false for it: leaving the date out is
  // allowed, a wrong one is not.
  for (const char* text : {"", "18122026"}) {
    date->SetText(text);
    EXPECT_NO_THROW(date->CheckValidDate());
  }
  EXPECT_TRUE(dialogs->Messages().empty());
  EXPECT_EQ(form->ActiveControl(), other);
}

}  // namespace
}  // namespace mac

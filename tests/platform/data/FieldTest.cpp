// Field values: stores, conversions, text handlers, rows painted without moving, Locate.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Fixture.h"
#include "platform/core/Exceptions.h"
#include "platform/text/FormatSettings.h"

namespace mac {
namespace {

// Exercises the fields of a client data set through test::AirlineSet, from the stores that are
// refused to the text shown and the row found. A store needs the data set in an editing state, so
// the usual order is Load, then Edit or Append, then the store, and Post where the logged or final
// row matters. Parameterised cases carry functions that take the set, because each test builds its
// own set and its fields do not exist when the cases are listed.
struct Store {
  const char* name;
  std::function<void(test::AirlineSet&)> store;
};

class StoreOutsideEdit : public ::testing::TestWithParam<Store> {};

// The same store is tried twice, before Load and again while browsing. Neither may fire OnChange
// or alter a row, which the comparison with a fresh packet confirms.
TEST_P(StoreOutsideEdit, RaisesDatabaseErrorAndChangesNothing) {
  test::AirlineSet s;
  EXPECT_THROW(GetParam().store(s), EDatabaseError) << "closed";
  s.Load();
  int changes = 0;
  for (TField* f : s.cds->Fields()) f->OnChange = [&](TField*) { ++changes; };
  EXPECT_THROW(GetParam().store(s), EDatabaseError) << "browsing";
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(s.cds->Data(), test::AirlinePacket());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StoreOutsideEdit,
    ::testing::Values(Store{"SetValue", [](test::AirlineSet& s) { s.cdcia->SetValue(Variant("x")); }},
                      Store{"SetAsString", [](test::AirlineSet& s) { s.nmcia->SetAsString("x"); }},
                      Store{"SetAsFloat", [](test::AirlineSet& s) { s.qtpax->SetAsFloat(1); }},
                      Store{"SetAsDateTime", [](test::AirlineSet& s) { s.dtvoo->SetAsDateTime(TDateTime(1)); }},
                      Store{"Clear", [](test::AirlineSet& s) { s.cdcia->Clear(); }},
                      Store{"SetText", [](test::AirlineSet& s) { s.qtpax->SetText("1"); }},
                      Store{"SetTextThroughHandler",
                            [](test::AirlineSet& s) {
                              // The handler stores through the field itself, so going by way of a
                              // handler must not get round the state check.
                              s.cdcia->OnSetText = [](TField* f, const std::string& t) { f->SetAsString(t); };
                              s.cdcia->SetText("x");
                            }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Fields, OnChangeFollowsEveryStoreAndSeesTheNewValue) {
  test::AirlineSet s;
  s.Load();
  std::vector<std::string> seen;
  // Testing IsNull first keeps a cleared field distinct from one holding an empty text.
  s.qtpax->OnChange = [&](TField* f) { seen.push_back(f->IsNull() ? "null" : f->AsString()); };
  s.cds->Edit();
  s.qtpax->SetAsFloat(7);
  s.qtpax->SetAsFloat(7);  // the same value again is still a store
  s.qtpax->Clear();
  s.qtpax->SetText("2,5");
  EXPECT_EQ(seen, (std::vector<std::string>{"7", "7", "null", "2,5"}));
}

TEST(Fields, ChangeHandlersMayClearDependentFields) {
  // A type change empties its parameter, as the subgroup screen does.
  test::AirlineSet s;
  s.Load();
  // The handler stores into a second field while the first store is still being reported, so a
  // change handler must be able to modify the same row.
  s.cdcia->OnChange = [&](TField*) { s.qtpax->Clear(); };
  s.cds->Edit();
  s.cdcia->SetAsString("0004");
  EXPECT_TRUE(s.qtpax->IsNull());
  s.cds->Post();
  // Index 3 is QTPAX, the fourth column of the packet. The row held 120 there, and the logged
  // change must carry a null instead.
  EXPECT_EQ(s.cds->Delta().Changes.at(0).New[3], Variant());
}

TEST(Fields, TextHandlersServeTextDisplayTextAndSetText) {
  test::AirlineSet s;
  s.Load();
  std::vector<bool> displayFlags;
  // The flag tells the handler who asks: false for Text, true for DisplayText.
  s.cdcia->OnGetText = [&](TField* f, std::string& text, bool display) {
    displayFlags.push_back(display);
    text = "cia " + f->AsString();
  };
  s.cdcia->OnSetText = [](TField* f, const std::string& text) {
    // rfind with position 0 is a prefix test. Dropping the four characters of "cia " turns "cia
    // 0042" into "0042", which fits the field's size of 4.
    if (text.rfind("cia ", 0) == 0) f->SetAsString(text.substr(4));
  };
  EXPECT_EQ(s.cdcia->Text(), "cia 0001");
  EXPECT_EQ(s.cdcia->DisplayText(), "cia 0001");
  EXPECT_EQ(displayFlags, (std::vector<bool>{false, true}));
  s.cds->Edit();
  s.cdcia->SetText("cia 0042");
  EXPECT_EQ(s.cdcia->AsString(), "0042");
  s.cdcia->SetText("nothing that matches");  // the handler stores nothing: the value stays
  EXPECT_EQ(s.cdcia->AsString(), "0042");
}

// typed goes in through SetText; stored is the value expected afterwards, and shown is expected
// from both Text and DisplayText.
struct TextCase {
  const char* name;
  std::function<TField*(test::AirlineSet&)> field;
  const char* typed;
  Variant stored;
  const char* shown;
};

class TextByType : public ::testing::TestWithParam<TextCase> {};

TEST_P(TextByType, ParsesAndShowsInTheFormatSettings) {
  // The format settings are shared by the whole process, so they are reset here to keep the
  // decimal comma and day-first dates independent of earlier tests.
  FormatSettings() = TFormatSettings{};
  test::AirlineSet s;
  s.Load();
  s.cds->Edit();
  TField* f = GetParam().field(s);
  f->SetText(GetParam().typed);
  EXPECT_EQ(f->Value(), GetParam().stored);
  EXPECT_EQ(f->Text(), GetParam().shown);
  EXPECT_EQ(f->DisplayText(), GetParam().shown);
}

// A TDateTime counts days, with the time as a fraction: 14:30 is 14.5 / 24 of a day added to
// 46374. A value at midnight is shown without a time, and an empty text becomes null for numbers
// and strings alike.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextByType,
    ::testing::Values(
        TextCase{"Float", [](test::AirlineSet& s) { return s.qtpax; }, "12,5", Variant(12.5), "12,5"},
        TextCase{"WholeFloat", [](test::AirlineSet& s) { return s.qtpax; }, "15", Variant(15.0), "15"},
        TextCase{"EmptyFloatIsNull", [](test::AirlineSet& s) { return s.qtpax; }, "", Variant(), ""},
        TextCase{"Date", [](test::AirlineSet& s) { return s.dtvoo; }, "18/12/2026",
                 Variant(TDateTime(46374.0)), "18/12/2026"},
        TextCase{"DateTime", [](test::AirlineSet& s) { return s.dtvoo; }, "18/12/2026 14:30:00",
                 Variant(TDateTime(46374.0 + 14.5 / 24)), "18/12/2026 14:30:00"},
        TextCase{"Text", [](test::AirlineSet& s) { return s.nmcia; }, "Aérea Nova", Variant("Aérea Nova"),
                 "Aérea Nova"},
        TextCase{"EmptyTextIsNull", [](test::AirlineSet& s) { return s.nmcia; }, "", Variant(), ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Fields, EditMaskShapesTheDisplayTextOnly) {
  test::AirlineSet s;
  s.Load();
  // The dot is a literal of the mask, so "0001" is displayed as "00.01" while Text and AsString
  // stay without it.
  s.cdcia->SetEditMask("00.00;0;_");
  EXPECT_EQ(s.cdcia->Text(), "0001");
  EXPECT_EQ(s.cdcia->DisplayText(), "00.01");
  EXPECT_EQ(s.cdcia->AsString(), "0001");
}

TEST(Fields, BadTextsRaiseConvertErrorAndKeepTheValue) {
  test::AirlineSet s;
  s.Load();
  s.cds->Edit();
  EXPECT_THROW(s.qtpax->SetText("doze"), EConvertError);
  // This text has the right shape but names a day that does not exist, so the check must go beyond
  // the format.
  EXPECT_THROW(s.dtvoo->SetText("31/02/2026"), EConvertError);
  EXPECT_EQ(s.qtpax->AsFloat(), 120);
  EXPECT_EQ(s.dtvoo->AsDateTime(), TDateTime(46374.0));
}

TEST(Fields, TextsAreCutToTheFieldSizeInCharacters) {
  test::AirlineSet s;
  s.Load();
  s.cds->Edit();
  // Five characters go into a field of size 4. In UTF-8 the four kept ones take eight bytes, so a
  // cut by bytes would leave only two of them.
  s.cdcia->SetAsString("ÇÃÉÕX");
  EXPECT_EQ(s.cdcia->AsString(), "ÇÃÉÕ");
}

TEST(Fields, ReadOnlyFieldsRefuseStores) {
  test::AirlineSet s;
  s.Load();
  // The data set can still enter edit; only the store into this field is refused.
  s.nmcia->SetReadOnly(true);
  s.cds->Edit();
  EXPECT_THROW(s.nmcia->SetAsString("x"), EDatabaseError);
  EXPECT_EQ(s.nmcia->AsString(), "Aérea Um");
}

TEST(Fields, RequiredFieldsMustHaveAValueToPost) {
  test::AirlineSet s;
  s.Load();
  s.qtpax->SetRequired(true);
  s.cds->Append();
  s.cdcia->SetAsString("0004");
  // A refused Post leaves the data set in dsInsert with the typed row intact, so filling the
  // missing value and posting again brings three rows to four.
  EXPECT_THROW(s.cds->Post(), EDatabaseError);
  EXPECT_EQ(s.cds->State(), dsInsert);
  s.qtpax->SetAsFloat(1);
  s.cds->Post();
  EXPECT_EQ(s.cds->RecordCount(), 4);
}

TEST(Fields, DisplayRecordReadsAnotherRowWithoutMoving) {
  test::AirlineSet s;
  s.Load();
  s.cds->Edit();
  s.cdcia->SetAsString("0009");
  int scrolls = 0;
  s.cds->AfterScroll = [&](TDataSet*) { ++scrolls; };
  std::vector<std::string> painted;
  for (int recNo = 1; recNo <= s.cds->RecordCount(); ++recNo) {
    // While this object lives, the fields read row recNo, counted from 1; when it goes out of
    // scope they read the current row again.
    TDataSet::DisplayRecord row(*s.cds, recNo);
    painted.push_back(s.cdcia->AsString() + "/" + s.nmcia->DisplayText());
  }
  // The row being edited shows what was typed; the others their stored values.
  EXPECT_EQ(painted, (std::vector<std::string>{"0009/Aérea Um", "0002/Voa Dois", "0003/Céu Três"}));
  EXPECT_EQ(s.cdcia->AsString(), "0009");
  EXPECT_EQ(s.cds->RecNo(), 1);
  EXPECT_EQ(scrolls, 0);
  {
    // Ending the inner object must bring back the outer one's row 3, not the current row 1.
    TDataSet::DisplayRecord outer(*s.cds, 3);
    { TDataSet::DisplayRecord inner(*s.cds, 2); }
    EXPECT_EQ(s.cdcia->AsString(), "0003");
  }
  EXPECT_THROW(TDataSet::DisplayRecord(*s.cds, 4), EDatabaseError);
}

// recNo is the row expected after the search; a failed search must leave the cursor where it was.
struct LocateCase {
  const char* name;
  const char* field;
  Variant value;
  TLocateOptions options;
  bool found;
  int recNo;
};

class Locating : public ::testing::TestWithParam<LocateCase> {};

TEST_P(Locating, MatchesTheWholeValue) {
  test::AirlineSet s;
  s.Load();
  // Starting on row 2 separates a failed search, which stays there, from a jump to the first row,
  // and makes matches on row 1 prove that rows before the cursor are searched too.
  s.cds->Next();
  EXPECT_EQ(s.cds->Locate(GetParam().field, GetParam().value, GetParam().options), GetParam().found);
  EXPECT_EQ(s.cds->RecNo(), GetParam().recNo);
}

// In the options the first flag ignores case and the second accepts a prefix, so "aérea" finds
// "Aérea Um" only with both. A text that is no number is simply not found in a numeric field.
INSTANTIATE_TEST_SUITE_P(
    Cases, Locating,
    ::testing::Values(
        LocateCase{"Exact", "CDCIA", Variant("0003"), {}, true, 3},
        LocateCase{"FieldNameWithoutRegardToCase", "cdcia", Variant("0001"), {}, true, 1},
        LocateCase{"PrefixIsNoMatch", "NMCIA", Variant("Céu"), {}, false, 2},
        LocateCase{"CaseMatters", "NMCIA", Variant("CÉU TRÊS"), {}, false, 2},
        LocateCase{"WithoutRegardToCase", "NMCIA", Variant("CÉU TRÊS"), {true, false}, true, 3},
        LocateCase{"PartialKey", "NMCIA", Variant("aérea"), {true, true}, true, 1},
        LocateCase{"Number", "QTPAX", Variant(3.5), {}, true, 3},
        LocateCase{"IntegerForAFloatField", "QTPAX", Variant(120), {}, true, 1},
        LocateCase{"Null", "QTPAX", Variant(), {}, true, 2},
        LocateCase{"TextThatIsNoNumber", "QTPAX", Variant("abc"), {}, false, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Fields, LocateOnAnUnknownFieldRaises) {
  test::AirlineSet s;
  s.Load();
  EXPECT_THROW(s.cds->Locate("NOPE", Variant("x")), EDatabaseError);
}

TEST(Fields, FieldListFollowsBindingAndFreeing) {
  test::AirlineSet s;
  EXPECT_EQ(s.cds->FieldByName("qtpax"), s.qtpax);
  // Indexes count from 0 in the order the fields were bound.
  EXPECT_EQ(s.qtpax->Index(), 3);
  EXPECT_THROW(s.cds->FieldByName("NOPE"), EDatabaseError);
  TStringField duplicate(nullptr);
  duplicate.SetFieldName("CDCIA");
  // Tried while the data set is closed, so it is the name already taken that causes the refusal.
  EXPECT_THROW(duplicate.SetDataSet(s.cds), EDatabaseError);
  s.Load();
  // An open data set does not let a field be unbound, yet the delete below is accepted.
  EXPECT_THROW(s.qtpax->SetDataSet(nullptr), EDatabaseError);
  delete s.dtvoo;  // a field freed with its form leaves quietly
  // QTPAX moves from index 3 to 2 but still reads its own column, so a field's place in the list
  // is not its column in the packet.
  EXPECT_EQ(s.qtpax->Index(), 2);
  EXPECT_EQ(s.qtpax->AsFloat(), 120);
  EXPECT_EQ(s.cds->FindField("DTVOO"), nullptr);
}

}  // namespace
}  // namespace mac

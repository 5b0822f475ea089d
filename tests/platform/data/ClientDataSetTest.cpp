// The client data set's change log and the checks made before a packet replaces its content.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "Fixture.h"
#include "platform/core/Exceptions.h"

namespace mac {
namespace {

// Rows are counted from 0 here, while RecNo counts from 1: Row(1) is the loaded record with code
// 0002.
PacketRow Row(int i) { return test::AirlinePacket().Rows[static_cast<std::size_t>(i)]; }

TEST(ChangeLog, APostThatChangesNothingLogsNothing) {
  test::AirlineSet s;
  s.Load();
  s.cds->Edit();
  // Both assignments repeat the loaded values. The row has been written to but does not differ, so
  // the log has to go by a comparison of values and not by the fact that a field was set.
  s.cdcia->SetAsString("0001");
  s.qtpax->SetAsFloat(120);
  s.cds->Post();
  EXPECT_EQ(s.cds->ChangeCount(), 0);
  EXPECT_TRUE(s.cds->Delta().Changes.empty());
  EXPECT_EQ(s.cds->UpdateStatus(), TUpdateStatus::Unmodified);
}

TEST(ChangeLog, AnEditBackToTheMergedValuesIsNoChange) {
  test::AirlineSet s;
  s.Load();
  s.cds->Edit();
  s.qtpax->SetAsFloat(1);
  s.cds->Post();
  EXPECT_EQ(s.cds->ChangeCount(), 1);
  // The first post left one pending update, 120 to 1. Putting 120 back makes the row equal to its
  // merged values again, so that update has to leave the log instead of being joined by a second
  // one.
  s.cds->Edit();
  s.qtpax->SetAsFloat(120);
  s.cds->Post();
  EXPECT_EQ(s.cds->ChangeCount(), 0);
}

TEST(ChangeLog, DeltaCarriesOriginalAndNewWholeRows) {
  test::AirlineSet s;
  s.Load();
  s.cds->Next();
  s.cds->Edit();
  s.nmcia->SetAsString("Voa Mais");
  s.cds->Post();
  s.cds->Edit();  // a second edit of the same row keeps the first original
  s.qtpax->SetAsFloat(9);
  s.cds->Post();
  s.cds->Last();
  s.cds->Delete();
  s.cds->Append();
  s.cdcia->SetAsString("0004");
  s.cds->Post();
  EXPECT_EQ(s.cds->ChangeCount(), 3);

  DeltaPacket d = s.cds->Delta();
  EXPECT_EQ(d.Fields, test::AirlinePacket().Fields);
  // The expected new row holds the results of both posts, the name from the first and 9 from the
  // second, while the old row stays as it was loaded.
  PacketRow edited = Row(1);
  edited[1] = Variant("Voa Mais");
  edited[3] = Variant(9.0);
  // The comparison includes the order of the changes. An update has both rows, a delete only the
  // old one and an insert only the new one, where fields that were not typed are null.
  std::vector<DeltaChange> expected = {{ChangeOp::Update, Row(1), edited},
                                       {ChangeOp::Delete, Row(2), {}},
                                       {ChangeOp::Insert, {}, {Variant("0004"), Variant(), Variant(), Variant()}}};
  EXPECT_EQ(d.Changes, expected);
  EXPECT_EQ(DecodeDelta(EncodeDelta(d)), d);
}

TEST(ChangeLog, AnInsertFollowedByEditsIsOnePendingInsert) {
  test::AirlineSet s;
  s.Load();
  s.cds->Append();
  s.cdcia->SetAsString("0004");
  s.cds->Post();
  s.cds->Edit();
  s.nmcia->SetAsString("Nova");
  s.cds->Post();
  // Editing a row that is still a pending insert does not turn it into an update: the status stays
  // Inserted, and the single change carries the code and the later name together.
  EXPECT_EQ(s.cds->UpdateStatus(), TUpdateStatus::Inserted);
  DeltaPacket d = s.cds->Delta();
  ASSERT_EQ(d.Changes.size(), 1u);
  EXPECT_EQ(d.Changes[0].Op, ChangeOp::Insert);
  EXPECT_EQ(d.Changes[0].New, (PacketRow{Variant("0004"), Variant("Nova"), Variant(), Variant()}));
}

TEST(ChangeLog, DeletingAnUnappliedInsertLeavesNoChange) {
  test::AirlineSet s;
  s.Load();
  s.cds->Append();
  s.cdcia->SetAsString("0004");
  s.cds->Post();
  // Append left the cursor on the new row, so this deletes 0004. Insert and delete cancel each
  // other out, and the three loaded rows remain.
  s.cds->Delete();
  EXPECT_EQ(s.cds->ChangeCount(), 0);
  EXPECT_EQ(s.Codes(), (std::vector<std::string>{"0001", "0002", "0003"}));
}

TEST(ChangeLog, DeletingAnEditedRowSendsItsOriginalValues) {
  test::AirlineSet s;
  s.Load();
  s.cds->Edit();
  s.cdcia->SetAsString("0009");
  s.cds->Post();
  s.cds->Delete();
  // The row read 0009 when it was deleted, but the delete carries the loaded row with 0001. The
  // earlier edit is absorbed and gives no update of its own.
  std::vector<DeltaChange> expected = {{ChangeOp::Delete, Row(0), {}}};
  EXPECT_EQ(s.cds->Delta().Changes, expected);
}

TEST(ChangeLog, MergeMakesTheCurrentValuesTheBase) {
  test::AirlineSet s;
  s.Load();
  s.cds->Edit();
  s.cdcia->SetAsString("0009");
  s.cds->Post();
  s.cds->MergeChangeLog();
  EXPECT_EQ(s.cds->ChangeCount(), 0);
  // The merge emptied the log, so there is nothing left to take back and 0009 stays.
  s.cds->CancelUpdates();
  EXPECT_EQ(s.cdcia->AsString(), "0009");
  s.cds->Edit();
  s.cdcia->SetAsString("0010");
  s.cds->Post();
  std::vector<DeltaChange> changes = s.cds->Delta().Changes;
  ASSERT_EQ(changes.size(), 1u);
  // The old value of the next change is the merged 0009, not the 0001 that was first loaded.
  EXPECT_EQ(changes[0].Old[0], Variant("0009"));
  EXPECT_EQ(changes[0].New[0], Variant("0010"));
}

TEST(ChangeLog, LogChangesOffKeepsNoLog) {
  test::AirlineSet s;
  s.Load();
  // Switched off after the load, so neither the edit nor the delete that follows is recorded.
  s.cds->SetLogChanges(false);
  s.cds->Edit();
  s.cdcia->SetAsString("0009");
  s.cds->Post();
  s.cds->Delete();
  EXPECT_EQ(s.cds->ChangeCount(), 0);
}

// Counts what the controls are told, as a grid would.
struct LinkSpy : TDataLink {
  // Kept in order of arrival; the test clears it just before the call it wants to observe.
  std::vector<TDataEvent> events;
  void DataEvent(TDataEvent e, TField*) override { events.push_back(e); }
};

struct CancelCase {
  const char* name;
  // Runs on a freshly loaded set and leaves pending changes, an open edit or both, with the cursor
  // on the row the case is about.
  std::function<void(test::AirlineSet&)> change;
  std::string currentAfter;  // code of the current row after CancelUpdates
};

class CancellingUpdates : public ::testing::TestWithParam<CancelCase> {};

TEST_P(CancellingUpdates, RestoresTheMergedContentWithoutScrolling) {
  // Declared before the fixture, so the link is destroyed after it and is still there while the
  // data set goes away.
  LinkSpy link;
  test::AirlineSet s;
  s.Load();
  auto* source = new TDataSource(&s.owner);
  source->SetDataSet(s.cds);
  link.SetDataSource(source);
  GetParam().change(s);
  // The scroll counter is attached, and the recorded events are cleared, only after the changes
  // were made. What they show afterwards comes from CancelUpdates alone.
  int scrolls = 0;
  s.cds->AfterScroll = [&](TDataSet*) { ++scrolls; };
  link.events.clear();
  s.cds->CancelUpdates();
  EXPECT_EQ(s.cds->Data(), test::AirlinePacket());
  EXPECT_EQ(s.cds->ChangeCount(), 0);
  EXPECT_EQ(s.cds->State(), dsBrowse);
  EXPECT_EQ(s.cdcia->AsString(), GetParam().currentAfter);
  EXPECT_EQ(scrolls, 0);
  // No scroll is reported, but the rows may have changed under the controls, so they still have to
  // be told to read the data set again.
  EXPECT_NE(std::find(link.events.begin(), link.events.end(), TDataEvent::DataSetChange), link.events.end());
}

// Leaves one pending update on the second record, with the cursor on it.
void EditSecond(test::AirlineSet& s) {
  s.cds->Next();
  s.cds->Edit();
  s.nmcia->SetAsString("Outro");
  s.cds->Post();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CancellingUpdates,
    ::testing::Values(
        CancelCase{"EditedValueReturns", EditSecond, "0002"},
        CancelCase{"NewRowVanishes",
                   [](test::AirlineSet& s) {
                     s.cds->Next();
                     // Insert places the new row before the current one, in front of 0002. When it
                     // vanishes, the cursor falls on 0002.
                     s.cds->Insert();
                     s.cdcia->SetAsString("0004");
                     s.cds->Post();
                   },
                   "0002"},
        CancelCase{"DeletedRowComesBackInItsPlace",
                   [](test::AirlineSet& s) {
                     s.cds->Next();
                     // The cursor moves on to 0003 when 0002 is deleted. Cancelling puts 0002 back
                     // in front of it and leaves the cursor on 0003.
                     s.cds->Delete();
                   },
                   "0003"},
        CancelCase{"ManyChangesUndoneTogether",
                   [](test::AirlineSet& s) {
                     // Traced by code: 0002 is edited, 0001 deleted, 0005 inserted before 0002,
                     // 0003 deleted, 0005 deleted again and 0006 appended. That leaves 0002 and
                     // 0006, with one update, two deletes and one insert pending and no trace of
                     // 0005. Cancelling has to bring back both deleted rows in their old places,
                     // around the row the cursor is on.
                     EditSecond(s);
                     s.cds->First();
                     s.cds->Delete();
                     s.cds->Insert();
                     s.cdcia->SetAsString("0005");
                     s.cds->Post();
                     s.cds->Last();
                     s.cds->Delete();
                     s.cds->First();
                     s.cds->Delete();  // the row inserted above
                     s.cds->Append();
                     s.cdcia->SetAsString("0006");
                     s.cds->Post();
                     s.cds->Locate("CDCIA", Variant("0002"));
                   },
                   "0002"},
        CancelCase{"OpenEditIsCancelledFirst",
                   [](test::AirlineSet& s) {
                     // One change is already posted and a second edit is still open, so both the
                     // typed text and the logged change have to go.
                     EditSecond(s);
                     s.cds->Edit();
                     s.nmcia->SetAsString("Digitando");
                   },
                   "0002"}),
    [](const auto& info) { return std::string(info.param.name); });

struct BadPacket {
  const char* name;
  // Breaks one thing in a packet that is otherwise acceptable, so that the refusal can only come
  // from that.
  std::function<void(DataPacket&)> spoil;
};

class SetDataRefuses : public ::testing::TestWithParam<BadPacket> {};

TEST_P(SetDataRefuses, AndLeavesTheDataSetAsItWas) {
  test::AirlineSet s;
  s.Load();
  // An edit is left open on the second record to show that a refused packet neither posts nor
  // cancels it and does not move the cursor.
  s.cds->Next();
  s.cds->Edit();
  s.nmcia->SetAsString("Digitando");
  int events = 0;
  // Replacing the content of an open set normally closes it, opens it and scrolls. A count of zero
  // shows that the packet was checked before any of that began.
  for (auto* e : {&s.cds->BeforeClose, &s.cds->AfterOpen, &s.cds->AfterScroll})
    *e = [&](TDataSet*) { ++events; };
  DataPacket bad = test::AirlinePacket();
  // A valid fourth row, at index 3, for the cases to spoil. As the three rows before it are good,
  // a check that stopped early would let the bad value through.
  bad.Rows.push_back({Variant("0009"), Variant("Nova"), Variant(), Variant(1.0)});
  GetParam().spoil(bad);
  EXPECT_THROW(s.cds->SetData(bad), EDatabaseError);
  // The same packet is offered again as an rvalue, so both ways of passing it have to refuse and
  // leave the open edit alone.
  EXPECT_THROW(s.cds->SetData(std::move(bad)), EDatabaseError);
  EXPECT_EQ(events, 0);
  EXPECT_EQ(s.cds->State(), dsEdit);
  EXPECT_EQ(s.cds->RecNo(), 2);
  EXPECT_EQ(s.nmcia->AsString(), "Digitando");
  // Once the typed text is dropped, the content must equal the loaded packet, without the fourth
  // row.
  s.cds->Cancel();
  EXPECT_EQ(s.cds->Data(), test::AirlinePacket());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SetDataRefuses,
    ::testing::Values(
        BadPacket{"MissingField",
                  [](DataPacket& p) {
                    // The column is taken out of the field list and out of the rows too. The
                    // widths still agree, and only the missing field is wrong.
                    p.Fields.erase(p.Fields.begin() + 1);
                    for (PacketRow& r : p.Rows) r.erase(r.begin() + 1);
                  }},
        BadPacket{"FloatDeclaredForText", [](DataPacket& p) { p.Fields[0].Type = FieldType::Float; }},
        BadPacket{"TextDeclaredForFloat", [](DataPacket& p) { p.Fields[3].Type = FieldType::String; }},
        BadPacket{"FloatDeclaredForDate", [](DataPacket& p) { p.Fields[2].Type = FieldType::Float; }},
        BadPacket{"IntegerDeclaredForText", [](DataPacket& p) { p.Fields[0].Type = FieldType::Integer; }},
        BadPacket{"NumberValueInText", [](DataPacket& p) { p.Rows[3][0] = Variant(9.0); }},
        BadPacket{"TextValueInFloat", [](DataPacket& p) { p.Rows[3][3] = Variant("1"); }},
        BadPacket{"TextValueInDate", [](DataPacket& p) { p.Rows[3][2] = Variant("2026-12-18"); }},
        BadPacket{"TextTooLong", [](DataPacket& p) { p.Rows[3][0] = Variant("00091"); }},
        BadPacket{"TextTooLongInCharacters", [](DataPacket& p) { p.Rows[3][0] = Variant("ÇÃÉÕÚ"); }},
        BadPacket{"NotANumber", [](DataPacket& p) { p.Rows[3][3] = Variant(std::nan("")); }},
        BadPacket{"Infinite",
                  [](DataPacket& p) { p.Rows[3][3] = Variant(-std::numeric_limits<double>::infinity()); }},
        BadPacket{"InfiniteDate",
                  [](DataPacket& p) {
                    p.Rows[3][2] = Variant(TDateTime(std::numeric_limits<double>::infinity()));
                  }},
        BadPacket{"RowTooShort", [](DataPacket& p) { p.Rows[3].pop_back(); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SetData, AcceptsWhatFitsAndIgnoresExtraFields) {
  test::AirlineSet s;
  s.Load();
  // Leaves a posted change pending, which the accepted packet has to discard together with the old
  // rows.
  s.cds->Edit();
  s.cdcia->SetAsString("0009");
  s.cds->Post();
  DataPacket p;
  // Another order, an extra field, an integer column for the float field, and a text of
  // exactly four characters that takes eight bytes.
  p.Fields = {{"QTPAX", FieldType::Integer, 0},
              {"EXTRA", FieldType::String, 1},
              {"nmcia", FieldType::String, 50},
              {"DTVOO", FieldType::DateTime, 0},
              {"CDCIA", FieldType::String, 4}};
  p.Rows = {{Variant(std::int64_t{7}), Variant("x"), Variant("Nome"), Variant(TDateTime(2.0)), Variant("ÇÃÉÕ")}};
  // Columns are matched by name, without regard to case (nmcia), and not by position: the code
  // comes last here. The integer 7 is stored as 7.0 because the data set's own field is a float.
  s.cds->SetData(p);
  EXPECT_EQ(s.cds->ChangeCount(), 0);
  EXPECT_EQ(s.cds->State(), dsBrowse);
  EXPECT_EQ(s.cds->RecordCount(), 1);
  EXPECT_EQ(s.qtpax->Value(), Variant(7.0));
  EXPECT_EQ(s.cdcia->AsString(), "ÇÃÉÕ");
  EXPECT_EQ(s.nmcia->AsString(), "Nome");
  EXPECT_EQ(s.dtvoo->AsDateTime(), TDateTime(2.0));
}

TEST(SetData, WithoutPersistentFieldsTheyComeFromThePacket) {
  // No fields are created beforehand, so the data set makes its four from the packet, taking over
  // their types and sizes.
  TClientDataSet cds(nullptr);
  cds.SetData(test::AirlinePacket());
  ASSERT_EQ(cds.Fields().size(), 4u);
  EXPECT_EQ(cds.FieldByName("DTVOO")->DataType(), FieldType::DateTime);
  EXPECT_EQ(cds.FieldByName("CDCIA")->Size(), 4);
  EXPECT_EQ(cds.Data(), test::AirlinePacket());
}

}  // namespace
}  // namespace mac

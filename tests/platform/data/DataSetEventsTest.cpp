// The order in which a data set raises its events and announces its states.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Fixture.h"
#include "platform/core/Exceptions.h"

namespace mac {
namespace {

// The switch has no default, so a compiler can warn when a state is added to the enumeration and
// not here. Until then such a state shows as a question mark in a failed comparison.
const char* StateName(TDataSetState s) {
  switch (s) {
    case dsInactive: return "Inactive";
    case dsBrowse: return "Browse";
    case dsEdit: return "Edit";
    case dsInsert: return "Insert";
  }
  return "?";
}

// Records every event of the data set and every state its data source announces.
struct EventLog {
  // Declared before the fixture and so destroyed after it: a handler that runs while the data set
  // is being torn down still has a list to write to.
  std::vector<std::string> events;
  test::AirlineSet set;
  // Needs the fixture's owner, so it has to stay below set; members are initialised in the order
  // of their declaration.
  TDataSource* source = new TDataSource(&set.owner);

  EventLog() {
    TClientDataSet& ds = *set.cds;
    // Makes a handler for one event name. The handler copies the pointer to this log and the name,
    // so it stays usable after the constructor returns, but the log itself must not be copied or
    // moved.
    auto record = [this](const char* name) {
      return [this, name](TDataSet*) { events.push_back(name); };
    };
    ds.BeforeOpen = record("BeforeOpen");
    ds.AfterOpen = record("AfterOpen");
    ds.BeforeClose = record("BeforeClose");
    ds.AfterClose = record("AfterClose");
    ds.BeforeInsert = record("BeforeInsert");
    ds.AfterInsert = record("AfterInsert");
    ds.BeforeEdit = record("BeforeEdit");
    ds.AfterEdit = record("AfterEdit");
    ds.BeforePost = record("BeforePost");
    ds.AfterPost = record("AfterPost");
    ds.BeforeCancel = record("BeforeCancel");
    ds.AfterCancel = record("AfterCancel");
    ds.BeforeDelete = record("BeforeDelete");
    ds.AfterDelete = record("AfterDelete");
    ds.BeforeScroll = record("BeforeScroll");
    ds.AfterScroll = record("AfterScroll");
    // The data set is attached before OnStateChange is assigned, so a state announced by the
    // attaching itself would not be recorded.
    source->SetDataSet(&ds);
    source->OnStateChange = [this](TObject*) {
      events.push_back(std::string("State=") + StateName(source->State()));
    };
  }
};

using Step = std::function<void(test::AirlineSet&)>;

struct EventCase {
  const char* name;
  Step prepare;  // not recorded
  // The call under test; whatever it raises, and nothing from before it, is compared with the
  // expected list.
  Step act;
  std::vector<std::string> expected;
  TDataSetState stateAfter;
  // Counted from 1; 0 means that there is no current row, as in an empty or closed data set.
  int recNoAfter;
  int recordCountAfter;
};

void Load(test::AirlineSet& s) { s.Load(); }
// Keeps the field definitions and drops the rows, so the data set opens with nothing to stand on.
void LoadEmpty(test::AirlineSet& s) {
  DataPacket p = test::AirlinePacket();
  p.Rows.clear();
  s.cds->SetData(p);
}
// Leaves an open edit with a typed value. Moves and inserts treat this row differently from the
// one EditUnchanged leaves: a modified row is posted first, an unmodified one is cancelled.
void EditCode(test::AirlineSet& s) {
  s.Load();
  s.cds->Edit();
  s.cdcia->SetAsString("0009");
}
void EditUnchanged(test::AirlineSet& s) {
  s.Load();
  s.cds->Edit();
}
// Leaves a new row open with nothing typed in it. A move or a delete cancels it, while an explicit
// Post keeps it.
void InsertRow(test::AirlineSet& s) {
  s.Load();
  s.cds->Insert();
}

class DataSetEventOrder : public ::testing::TestWithParam<EventCase> {};

TEST_P(DataSetEventOrder, FollowsThePlatform) {
  const EventCase& c = GetParam();
  EventLog log;
  // An empty prepare means that the case starts from a closed data set that was never loaded.
  if (c.prepare) c.prepare(log.set);
  log.events.clear();
  c.act(log.set);
  // The whole list is compared, so an extra event or a different order fails as surely as a
  // missing one.
  EXPECT_EQ(log.events, c.expected);
  EXPECT_EQ(log.set.cds->State(), c.stateAfter);
  EXPECT_EQ(log.set.cds->RecNo(), c.recNoAfter);
  EXPECT_EQ(log.set.cds->RecordCount(), c.recordCountAfter);
}

// Holds for an insert as well as an edit. The state is announced between the two events, so an
// AfterPost handler already finds the data set browsing.
const std::vector<std::string> kPostEdit = {"BeforePost", "State=Browse", "AfterPost"};
const std::vector<std::string> kCancelEdit = {"BeforeCancel", "State=Browse", "AfterCancel"};

// Takes the first list by value, so the shared constants stay unchanged when more events are added
// behind them.
std::vector<std::string> Then(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The open new row counts as a record: Insert on the first of 3 gives record 1 of 4, and Append
// gives 4 of 4. In PriorCancelsAnUnmodifiedInsert the new row takes place 3, the cancel returns to
// 3 of 3, and Prior then ends on 2. Moves that cannot go anywhere raise nothing, while opening an
// empty set still raises AfterScroll. Deleting during an insert is only a cancel, so no delete
// events appear.
INSTANTIATE_TEST_SUITE_P(
    Cases, DataSetEventOrder,
    ::testing::Values(
        EventCase{"Load", nullptr, Load,
                  {"BeforeOpen", "State=Browse", "AfterOpen", "AfterScroll"}, dsBrowse, 1, 3},
        EventCase{"Reload", Load, Load,
                  {"BeforeClose", "State=Inactive", "AfterClose", "BeforeOpen", "State=Browse",
                   "AfterOpen", "AfterScroll"},
                  dsBrowse, 1, 3},
        EventCase{"OpenEmpty", nullptr, LoadEmpty,
                  {"BeforeOpen", "State=Browse", "AfterOpen", "AfterScroll"}, dsBrowse, 0, 0},
        EventCase{"Close", Load, [](test::AirlineSet& s) { s.cds->Close(); },
                  {"BeforeClose", "State=Inactive", "AfterClose"}, dsInactive, 0, 0},
        EventCase{"Insert", Load, [](test::AirlineSet& s) { s.cds->Insert(); },
                  {"BeforeInsert", "State=Insert", "AfterInsert"}, dsInsert, 1, 4},
        EventCase{"Append", Load, [](test::AirlineSet& s) { s.cds->Append(); },
                  {"BeforeInsert", "State=Insert", "AfterInsert"}, dsInsert, 4, 4},
        EventCase{"Edit", Load, [](test::AirlineSet& s) { s.cds->Edit(); },
                  {"BeforeEdit", "State=Edit", "AfterEdit"}, dsEdit, 1, 3},
        EventCase{"EditOnEmptyInserts", LoadEmpty, [](test::AirlineSet& s) { s.cds->Edit(); },
                  {"BeforeInsert", "State=Insert", "AfterInsert"}, dsInsert, 1, 1},
        EventCase{"Post", EditCode, [](test::AirlineSet& s) { s.cds->Post(); }, kPostEdit, dsBrowse, 1, 3},
        EventCase{"PostInsert", InsertRow, [](test::AirlineSet& s) { s.cds->Post(); }, kPostEdit,
                  dsBrowse, 1, 4},
        EventCase{"Cancel", EditCode, [](test::AirlineSet& s) { s.cds->Cancel(); }, kCancelEdit,
                  dsBrowse, 1, 3},
        EventCase{"CancelInsert", InsertRow, [](test::AirlineSet& s) { s.cds->Cancel(); },
                  kCancelEdit, dsBrowse, 1, 3},
        EventCase{"Delete", Load, [](test::AirlineSet& s) { s.cds->Delete(); },
                  {"BeforeDelete", "AfterDelete", "AfterScroll"}, dsBrowse, 1, 2},
        EventCase{"DeleteWhileEditing", EditCode, [](test::AirlineSet& s) { s.cds->Delete(); },
                  {"BeforeDelete", "State=Browse", "AfterDelete", "AfterScroll"}, dsBrowse, 1, 2},
        EventCase{"DeleteWhileInsertingCancels", InsertRow, [](test::AirlineSet& s) { s.cds->Delete(); },
                  kCancelEdit, dsBrowse, 1, 3},
        EventCase{"Next", Load, [](test::AirlineSet& s) { s.cds->Next(); },
                  {"BeforeScroll", "AfterScroll"}, dsBrowse, 2, 3},
        EventCase{"NextPostsAModifiedRow", EditCode, [](test::AirlineSet& s) { s.cds->Next(); },
                  Then(kPostEdit, {"BeforeScroll", "AfterScroll"}), dsBrowse, 2, 3},
        EventCase{"NextCancelsAnUnmodifiedRow", EditUnchanged, [](test::AirlineSet& s) { s.cds->Next(); },
                  Then(kCancelEdit, {"BeforeScroll", "AfterScroll"}), dsBrowse, 2, 3},
        EventCase{"NextPastTheEndDoesNotScroll", [](test::AirlineSet& s) { s.Load(); s.cds->Last(); },
                  [](test::AirlineSet& s) { s.cds->Next(); }, {}, dsBrowse, 3, 3},
        EventCase{"FirstOnFirstDoesNotScroll", Load, [](test::AirlineSet& s) { s.cds->First(); }, {},
                  dsBrowse, 1, 3},
        EventCase{"Last", Load, [](test::AirlineSet& s) { s.cds->Last(); },
                  {"BeforeScroll", "AfterScroll"}, dsBrowse, 3, 3},
        EventCase{"PriorCancelsAnUnmodifiedInsert", [](test::AirlineSet& s) { s.Load(); s.cds->Last(); s.cds->Insert(); },
                  [](test::AirlineSet& s) { s.cds->Prior(); },
                  Then(kCancelEdit, {"BeforeScroll", "AfterScroll"}), dsBrowse, 2, 3},
        EventCase{"MoveBy", Load, [](test::AirlineSet& s) { s.cds->MoveBy(2); },
                  {"BeforeScroll", "AfterScroll"}, dsBrowse, 3, 3},
        EventCase{"LocatePostsFirst", EditCode,
                  [](test::AirlineSet& s) { s.cds->Locate("CDCIA", Variant("0003")); },
                  Then(kPostEdit, {"BeforeScroll", "AfterScroll"}), dsBrowse, 3, 3},
        EventCase{"InsertPostsAModifiedRow", EditCode, [](test::AirlineSet& s) { s.cds->Insert(); },
                  Then(kPostEdit, {"BeforeInsert", "State=Insert", "AfterInsert"}), dsInsert, 1, 4},
        EventCase{"CloseDropsAnInsert", InsertRow, [](test::AirlineSet& s) { s.cds->Close(); },
                  {"BeforeClose", "State=Inactive", "AfterClose"}, dsInactive, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DataSetEvents, AbortInBeforeInsertLeavesNoRow) {
  test::AirlineSet s;
  s.Load();
  s.cds->Next();
  s.cds->BeforeInsert = [](TDataSet*) { Abort(); };
  // The second record is current, so RecNo 2 after both calls shows that Append did not move to
  // the end before it asked BeforeInsert.
  for (auto act : {&TDataSet::Insert, &TDataSet::Append}) {
    EXPECT_THROW((s.cds->*act)(), EAbort);
    EXPECT_EQ(s.cds->State(), dsBrowse);
    EXPECT_EQ(s.cds->RecordCount(), 3);
    EXPECT_EQ(s.cds->RecNo(), 2);
  }
  EXPECT_EQ(s.cds->ChangeCount(), 0);
}

struct RefusedPost {
  const char* name;
  // Chooses between Insert and Edit for opening the row; the checks after that are the same for
  // both.
  bool inserting;
};

class BeforePostRefuses : public ::testing::TestWithParam<RefusedPost> {};

TEST_P(BeforePostRefuses, RowStaysOpenWithWhatWasTyped) {
  test::AirlineSet s;
  s.Load();
  // BeforePost runs before the state changes or the row is stored, so an exception here leaves the
  // row open.
  s.cds->BeforePost = [](TDataSet*) { throw Exception("Quantidade deve ser informada."); };
  TDataSetState open = GetParam().inserting ? dsInsert : dsEdit;
  GetParam().inserting ? s.cds->Insert() : s.cds->Edit();
  // The typed value marks the row as modified. Without it, the move further down would cancel the
  // row instead of trying to post it.
  s.qtpax->SetAsFloat(42);
  EXPECT_THROW(s.cds->Post(), Exception);
  EXPECT_EQ(s.cds->State(), open);
  EXPECT_EQ(s.qtpax->AsFloat(), 42);
  // A move has to post first, so it is refused the same way and the cursor stays.
  EXPECT_THROW(s.cds->Next(), Exception);
  EXPECT_EQ(s.cds->State(), open);
  // Record 1 in both cases, because an insert on the first record puts the new row in front of it.
  EXPECT_EQ(s.cds->RecNo(), 1);
  EXPECT_EQ(s.qtpax->AsFloat(), 42);
  EXPECT_EQ(s.cds->ChangeCount(), 0);
  // Once the check lets it through, the typed value is what gets stored.
  s.cds->BeforePost = nullptr;
  s.cds->Post();
  EXPECT_EQ(s.qtpax->AsFloat(), 42);
  // The refused attempts left nothing in the log, so the accepted post is its only change, an
  // update or an insert.
  EXPECT_EQ(s.cds->ChangeCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, BeforePostRefuses,
                         ::testing::Values(RefusedPost{"Edit", false}, RefusedPost{"Insert", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DataSetEvents, OperationsOnAClosedDataSetRaise) {
  test::AirlineSet s;
  // The fixture starts closed, so each of these calls has to raise before it touches a row that is
  // not there.
  for (auto act : {&TDataSet::Insert, &TDataSet::Edit, &TDataSet::Delete, &TDataSet::Next,
                   &TDataSet::First, &TDataSet::Post})
    EXPECT_THROW((s.cds->*act)(), EDatabaseError);
  s.Load();
  // Three deletes empty the data set but leave it open. The fourth is refused for want of a row,
  // not because the set is closed.
  s.cds->Delete();
  s.cds->Delete();
  s.cds->Delete();
  EXPECT_THROW(s.cds->Delete(), EDatabaseError);
}

TEST(DataSetEvents, BofAndEofFollowTheCursor) {
  test::AirlineSet s;
  s.Load();
  EXPECT_TRUE(s.cds->Bof());
  EXPECT_FALSE(s.cds->Eof());
  std::vector<std::string> seen;
  // Eof does not turn true on arriving at the last row but when Next finds nothing after it. That
  // is why the loop still sees 0003 before it ends.
  while (!s.cds->Eof()) {
    seen.push_back(s.cdcia->AsString());
    s.cds->Next();
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"0001", "0002", "0003"}));
  // The failed Next left the cursor on record 3, so only two of the five steps back are possible.
  // MoveBy returns the distance really moved, and stopping short at the start sets Bof.
  EXPECT_EQ(s.cds->MoveBy(-5), -2);
  EXPECT_TRUE(s.cds->Bof());
  EXPECT_EQ(s.cds->RecNo(), 1);
}

}  // namespace
}  // namespace mac

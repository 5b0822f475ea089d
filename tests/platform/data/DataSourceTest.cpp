// Data sources: state announcements (rebinding included), what links are told, focusing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Fixture.h"
#include "platform/core/Exceptions.h"

namespace mac {
namespace {

// Binds a TDataSource to the client data set of a test::AirlineSet, drives that data set and
// compares what the source's handlers and links received with an exact sequence, so both order and
// number of calls count. State changes reach OnStateChange, data changes reach OnDataChange, and a
// link gets both through DataEvent. Handlers are installed after the first binding where that
// binding should stay out of the record. Sources owned by the fixture go with it; those made with
// a null owner end with their scope or an explicit delete.
struct Announcement {
  TDataSetState state;
  const TDataSet* dataSet;
  friend bool operator==(const Announcement&, const Announcement&) = default;
};

// toEditing goes with toOpen, because the test calls Edit on the second set after its optional
// Load.
struct RebindCase {
  const char* name;
  bool fromOpen;
  bool toOpen;
  bool toEditing;
  int expectedCount;  // announcements while rebinding
};

class Rebinding : public ::testing::TestWithParam<RebindCase> {};

TEST_P(Rebinding, PassesThroughInactive) {
  const RebindCase& c = GetParam();
  std::vector<Announcement> seen;
  test::AirlineSet a, b;
  if (c.fromOpen) a.Load();
  if (c.toOpen) b.Load();
  if (c.toEditing) b.cds->Edit();
  TDataSource source(nullptr);
  source.SetDataSet(a.cds);
  source.OnStateChange = [&](TObject* sender) {
    ASSERT_EQ(sender, &source);
    seen.push_back({source.State(), source.DataSet()});
  };
  source.SetDataSet(b.cds);
  std::vector<Announcement> expected;
  // An open old set is announced as left, with no data set bound, before the new one appears; a
  // closed set on either side adds nothing. OpenToEditing thus gives {dsInactive, nullptr}, then
  // {dsEdit, b.cds}: two announcements.
  if (c.fromOpen) expected.push_back({dsInactive, nullptr});
  if (c.toOpen) expected.push_back({b.cds->State(), b.cds});
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(static_cast<int>(seen.size()), c.expectedCount);
  // Unbinding comes after the comparisons, so whatever it announces is not counted.
  source.SetDataSet(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Cases, Rebinding,
                         ::testing::Values(RebindCase{"OpenToOpen", true, true, false, 2},
                                           RebindCase{"OpenToEditing", true, true, true, 2},
                                           RebindCase{"OpenToClosed", true, false, false, 1},
                                           RebindCase{"ClosedToOpen", false, true, false, 1},
                                           RebindCase{"ClosedToClosed", false, false, false, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DataSource, AnnouncesEachStateChangeOnce) {
  std::vector<TDataSetState> seen;
  test::AirlineSet s;
  auto* source = new TDataSource(&s.owner);
  source->SetDataSet(s.cds);
  source->OnStateChange = [&](TObject*) { seen.push_back(source->State()); };
  s.Load();
  s.cds->Edit();
  s.nmcia->SetAsString("x");  // a store is no state change
  s.cds->Post();
  // A disabled source reports dsInactive although its data set stays in browse, and enabling it
  // announces dsBrowse again.
  source->SetEnabled(false);
  source->SetEnabled(true);
  s.cds->Close();
  EXPECT_EQ(seen, (std::vector<TDataSetState>{dsBrowse, dsEdit, dsBrowse, dsInactive, dsBrowse, dsInactive}));
}

struct Recorded {
  TDataEvent event;
  TField* field;
  friend bool operator==(const Recorded&, const Recorded&) = default;
};

// Keeps events in order of arrival. FocusField returns true to claim a request, so a link whose
// shows is still null declines every real field.
struct RecordingLink : TDataLink {
  std::vector<Recorded> events;
  TField* shows = nullptr;  // the field this control shows
  int focusAsked = 0;
  void DataEvent(TDataEvent e, TField* f) override { events.push_back({e, f}); }
  bool FocusField(TField* f) override {
    ++focusAsked;
    return f == shows;
  }
};

TEST(DataSource, LinksAreToldWhatHappens) {
  RecordingLink link;
  test::AirlineSet s;
  s.Load();
  auto* source = new TDataSource(&s.owner);
  source->SetDataSet(s.cds);
  std::vector<TField*> dataChanges;
  source->OnDataChange = [&](TObject*, TField* f) { dataChanges.push_back(f); };
  link.SetDataSource(source);
  EXPECT_EQ(link.DataSet(), s.cds);
  EXPECT_TRUE(link.Active());
  s.cds->Next();
  s.cds->Edit();
  s.qtpax->SetAsFloat(1);
  s.cds->Post();
  // Next gives the Scroll; Edit gives StateChange, then a RecordChange without a field; the store
  // names its field. Post sends UpdateData before the state changes, then StateChange and
  // DataSetChange.
  std::vector<Recorded> expected = {{TDataEvent::Scroll, nullptr},
                                    {TDataEvent::StateChange, nullptr},
                                    {TDataEvent::RecordChange, nullptr},
                                    {TDataEvent::RecordChange, s.qtpax},
                                    {TDataEvent::UpdateData, nullptr},
                                    {TDataEvent::StateChange, nullptr},
                                    {TDataEvent::DataSetChange, nullptr}};
  EXPECT_EQ(link.events, expected);
  // OnDataChange sees four of the seven events: the scroll, both record changes and the data set
  // change.
  EXPECT_EQ(dataChanges, (std::vector<TField*>{nullptr, nullptr, s.qtpax, nullptr}));
  link.SetDataSource(nullptr);
  EXPECT_EQ(source->Links().size(), 0u);
  EXPECT_FALSE(link.Active());
}

TEST(DataSource, FocusControlAsksTheLinksUntilOneTakesIt) {
  // The links are declared before the set, so they outlive the sources that the set's owner frees.
  RecordingLink other, grid, after;
  test::AirlineSet s;
  s.Load();
  auto* source = new TDataSource(&s.owner);
  source->SetDataSet(s.cds);
  other.shows = s.cdcia;
  grid.shows = s.qtpax;
  after.shows = s.qtpax;
  for (RecordingLink* l : {&other, &grid}) l->SetDataSource(source);
  // A second data source on the same data set, whose control also shows the field.
  auto* second = new TDataSource(&s.owner);
  second->SetDataSet(s.cds);
  after.SetDataSource(second);
  // The first link declines, the second claims the field, and the search stops before it reaches
  // the second source.
  s.qtpax->FocusControl();
  EXPECT_EQ(other.focusAsked, 1);
  EXPECT_EQ(grid.focusAsked, 1);
  EXPECT_EQ(after.focusAsked, 0);
  s.cdcia->FocusControl();
  EXPECT_EQ(other.focusAsked, 2);
  EXPECT_EQ(grid.focusAsked, 1);
}

TEST(DataSource, FreeingEitherSideUnbindsTheOther) {
  RecordingLink link;
  auto* source = new TDataSource(nullptr);
  {
    // The inner scope frees the data set while the source and link still live.
    test::AirlineSet s;
    s.Load();
    source->SetDataSet(s.cds);
    link.SetDataSource(source);
  }
  EXPECT_EQ(source->DataSet(), nullptr);
  EXPECT_EQ(source->State(), dsInactive);
  delete source;
  EXPECT_EQ(link.DataSource(), nullptr);
  EXPECT_EQ(link.DataSet(), nullptr);
}

}  // namespace
}  // namespace mac

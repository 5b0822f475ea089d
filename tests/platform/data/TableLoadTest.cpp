// A data set loaded with the table a decoder read behaves as one loaded with the same packet
// as values: same content, same checks, and its change log works on rows that still stand in
// the shared table.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/Exceptions.h"
#include "platform/data/JsonReader.h"
#include "tests/platform/data/Fixture.h"

namespace mac::test {
namespace {

// The airline packet with one more field the data set does not declare, and the quantity of
// the first row as an integer.
const char* const kText =
    R"({"fields":[{"name":"EXTRA","type":"string","size":2},{"name":"CDCIA","type":"string","size":4},)"
    R"({"name":"NMCIA","type":"string","size":50},{"name":"DTVOO","type":"datetime"},)"
    R"({"name":"QTPAX","type":"integer"}],"rows":[)"
    R"(["x","0001","Aérea Um","2026-12-18T00:00:00",120],)"
    R"(["y","0002","Voa Dois","2026-12-19T12:00:00",null],)"
    R"(["z","0003","Céu Três",null,3]]})";

std::shared_ptr<const TablePacket> Table(const std::string& text) { return DecodeJsonValue(text).TablePtr(); }

struct Loaded {
  AirlineSet fromTable, fromValues;
  Loaded() {
    fromTable.cds->SetData(Table(kText));
    fromValues.cds->SetData(DecodePacket(kText));
  }
};

TEST(TableLoadTest, HoldsWhatTheSamePacketAsValuesHolds) {
  Loaded l;
  EXPECT_EQ(l.fromTable.cds->Data(), l.fromValues.cds->Data());
  // Integers of a floating-point field read as floating point, as stored values do.
  EXPECT_EQ(l.fromTable.qtpax->Value().Type(), VarType::Float);
  l.fromTable.cds->Last();
  EXPECT_EQ(l.fromTable.qtpax->AsFloat(), 3.0);
  EXPECT_TRUE(l.fromTable.dtvoo->IsNull());
  EXPECT_TRUE(l.fromTable.cds->Locate("NMCIA", Variant("voa dois"), {.CaseInsensitive = true}));
  EXPECT_EQ(l.fromTable.cdcia->AsString(), "0002");
}

TEST(TableLoadTest, LogsAndUndoesChangesToRowsOfTheTable) {
  Loaded l;
  for (AirlineSet* set : {&l.fromTable, &l.fromValues}) {
    set->cds->Edit();
    set->nmcia->SetAsString("Nova");
    set->cds->Post();
    set->cds->Last();
    set->cds->Delete();
  }
  EXPECT_EQ(l.fromTable.cds->Delta(), l.fromValues.cds->Delta());
  EXPECT_EQ(l.fromTable.cds->ChangeCount(), 2);
  l.fromTable.cds->CancelUpdates();
  l.fromValues.cds->CancelUpdates();
  EXPECT_EQ(l.fromTable.cds->Data(), l.fromValues.cds->Data());
  EXPECT_EQ(l.fromTable.Codes(), (std::vector<std::string>{"0001", "0002", "0003"}));
}

TEST(TableLoadTest, KeepsTheRowsOfAPacketWithoutFields) {
  const std::string text = R"({"fields":[],"rows":[[],[],[]]})";
  TComponent owner(nullptr);
  auto* fromTable = new TClientDataSet(&owner);
  auto* fromValues = new TClientDataSet(&owner);
  fromTable->SetData(Table(text));
  fromValues->SetData(DecodePacket(text));
  EXPECT_EQ(fromTable->RecordCount(), 3);
  EXPECT_EQ(fromTable->Data(), fromValues->Data());
}

TEST(TableLoadTest, RefusesABadTableAsItRefusesTheValuesAndKeepsItsRows) {
  std::string tooLong = kText;
  tooLong.replace(tooLong.find("\"0003\""), 6, "\"00031\"");
  AirlineSet set;
  set.Load();
  std::string fromTable, fromValues;
  try {
    set.cds->SetData(Table(tooLong));
  } catch (const EDatabaseError& e) {
    fromTable = e.what();
  }
  try {
    set.cds->SetData(DecodePacket(tooLong));
  } catch (const EDatabaseError& e) {
    fromValues = e.what();
  }
  EXPECT_NE(fromTable.find("row 3: field 'CDCIA' holds more than 4 characters"), std::string::npos) << fromTable;
  EXPECT_EQ(fromTable, fromValues);
  EXPECT_EQ(set.cds->Data(), AirlinePacket());
}

}  // namespace
}  // namespace mac::test

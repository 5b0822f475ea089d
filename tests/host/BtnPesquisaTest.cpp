/*
 * Covers the lookup button, the flat button and the glyphs they draw. The fixture joins a mask
 * edit, a lookup button and a data source over three airlines. A click calls OnBeforePesq, which
 * loads the rows, offers the visible fields in a list, and calls OnAfterPesq once a row is picked.
 * Both handlers write to events, so tests can check that they ran and in which order.
 * ScopedDialogs supplies the picks and records each box or list.
 */
#include "host/BtnPesquisa.h"

#include <gtest/gtest.h>

#include <vector>

#include "host/NewComponent.h"
#include "platform/core/Exceptions.h"
#include "platform/data/ClientDataSet.h"
#include "platform/ui/Forms.h"
#include "tests/host/ScopedDialogs.h"

namespace mac {
namespace {

// The airline lookup: the code hidden, abbreviation and name offered.
class AirlineLookupTest : public ::testing::Test {
protected:
  AirlineLookupTest() {
    Application().CreateForm(form);
    cds = NewComponent<TClientDataSet>(&owner, "cdsPesqCia");
    // Hidden fields stay in the data set but are left out of the list's columns.
    AddField("CDCIA", 4, "")->SetVisible(false);
    AddField("SGCIA", 5, "Sigla");
    AddField("NMCIA", 50, "Nome");
    dts = NewComponent<TDataSource>(&owner, "dtsPesqCia");
    dts->SetDataSet(cds);
    medCia = NewControl<TMaskEdit>(form, "medCia", form);
    btpCia = NewControl<TBtnPesquisa>(form, "btpCia", form);
    btpCia->SetAssociate(medCia);
    btpCia->SetTitle("Companhia");
    btpCia->SetDataSource(dts);
    btpCia->SetEmptyError("Não há companhia com previsão de passageiros para a data informada.");
    // The rows are read when the button is pressed, so a test can change them up to the click.
    btpCia->OnBeforePesq = [this](TObject*, bool&) { events.push_back("before"); Load(rows); };
    // Notes the row the data set stands on, which shows that the move to the picked row came
    // before this event.
    btpCia->OnAfterPesq = [this](TObject*) { events.push_back("after " + cds->FieldByName("SGCIA")->AsString()); };
    form->Show();
  }
  ~AirlineLookupTest() override { Application().FreeForms(); }
  TStringField* AddField(const char* name, int size, const char* label) {
    auto* f = NewComponent<TStringField>(&owner, (std::string("cdsPesqCia") + name).c_str());
    f->SetFieldName(name);
    f->SetSize(size);
    // An empty label means that none is set, as for the hidden code.
    if (*label) f->SetDisplayLabel(label);
    f->SetDataSet(cds);
    return f;
  }
  void Load(const std::vector<PacketRow>& data) {
    DataPacket p;
    p.Fields = {{"CDCIA", FieldType::String, 4}, {"SGCIA", FieldType::String, 5}, {"NMCIA", FieldType::String, 50}};
    p.Rows = data;
    cds->SetData(p);
  }

  ScopedDialogs dialogs;
  // Owns the data set, its fields and the data source. As a member it outlives the destructor
  // body, which frees the form and the button that refers to the source.
  TComponent owner{nullptr};
  TForm* form = nullptr;
  TClientDataSet* cds;
  TDataSource* dts;
  TMaskEdit* medCia;
  TBtnPesquisa* btpCia;
  std::vector<PacketRow> rows{{"0010", "AZL", "Azaleia Linhas Aéreas"},
                              {"0020", "TPB", "Transportes Aéreos Pau-Brasil"},
                              {"0030", "VRD", "Viação Aérea Rio Doce"}};
  std::vector<std::string> events;
};

TEST_F(AirlineLookupTest, OffersTheVisibleFieldsAndMovesToThePickedRow) {
  // Picks count from 0 and RecNo from 1, so pick 2 is VRD at record 3.
  dialogs->QueuePick(2);
  btpCia->Click();
  ASSERT_EQ(dialogs->Calls().size(), 1u);
  const TDialogCall& list = dialogs->Calls()[0];
  EXPECT_EQ(list.Kind, TDialogCallKind::PickList);
  EXPECT_EQ(list.Title, "Companhia");
  EXPECT_EQ(list.Columns, (std::vector<std::string>{"Sigla", "Nome"}));
  EXPECT_EQ(list.RowCount, 3);
  EXPECT_EQ(events, (std::vector<std::string>{"before", "after VRD"}));
  EXPECT_EQ(cds->RecNo(), 3);
}

TEST_F(AirlineLookupTest, ACancelledListPicksNothing) {
  // No value stands for a cancelled list: the data set stays on its first row and OnAfterPesq is
  // not called.
  dialogs->QueuePick(std::nullopt);
  btpCia->Click();
  EXPECT_EQ(events, (std::vector<std::string>{"before"}));
  EXPECT_EQ(cds->RecNo(), 1);
}

TEST_F(AirlineLookupTest, AnEmptyListShowsTheEmptyErrorAndNoList) {
  rows.clear();
  btpCia->Click();
  ASSERT_EQ(dialogs->Calls().size(), 1u);
  EXPECT_EQ(dialogs->Calls()[0].Kind, TDialogCallKind::MessageBox);
  EXPECT_EQ(dialogs->Calls()[0].Type, mtInformation);
  EXPECT_EQ(dialogs->Calls()[0].Text,
            "Não há companhia com previsão de passageiros para a data informada.");
  // Only the first handler ran, since there was no row to pick.
  EXPECT_EQ(events, (std::vector<std::string>{"before"}));
}

TEST_F(AirlineLookupTest, AClosedDataSetCountsAsEmpty) {
  // Without this handler nothing is loaded and the data set stays closed.
  btpCia->OnBeforePesq = nullptr;
  btpCia->Click();
  ASSERT_EQ(dialogs->Messages().size(), 1u);
  EXPECT_EQ(dialogs->Messages()[0].Type, mtInformation);
  btpCia->SetEmptyError("");  // nothing to say: no empty box either
  btpCia->Click();
  // The one call is the message of the first click; the second click added nothing.
  EXPECT_EQ(dialogs->Calls().size(), 1u);
}

TEST_F(AirlineLookupTest, AHandlerClearingTheFlagEndsTheLookup) {
  // The data set is closed here, so the empty message would appear if the cleared flag were
  // ignored.
  btpCia->OnBeforePesq = [](TObject*, bool& flag) { flag = false; };
  btpCia->Click();
  EXPECT_TRUE(dialogs->Calls().empty());
}

TEST_F(AirlineLookupTest, F2FindsTheEnabledButtonOfTheEdit) {
  auto* other = NewControl<TMaskEdit>(form, "MedVoo", form);
  EXPECT_EQ(TBtnPesquisa::ForEdit(medCia), btpCia);
  EXPECT_EQ(TBtnPesquisa::ForEdit(other), nullptr);
  btpCia->SetEnabled(false);
  EXPECT_EQ(TBtnPesquisa::ForEdit(medCia), nullptr);
  btpCia->SetEnabled(true);
  form->SetEnabled(false);  // a button inside a disabled container cannot be pressed either
  EXPECT_EQ(TBtnPesquisa::ForEdit(medCia), nullptr);
  form->SetEnabled(true);
  dialogs->QueuePick(0);
  // Runs the whole lookup as a click would and tells whether there was a button to press.
  EXPECT_TRUE(TBtnPesquisa::PressFor(medCia));
  EXPECT_EQ(events, (std::vector<std::string>{"before", "after AZL"}));
  EXPECT_FALSE(TBtnPesquisa::PressFor(other));
  // A deleted button must no longer be found, or F2 would follow a dangling pointer.
  delete btpCia;
  EXPECT_EQ(TBtnPesquisa::ForEdit(medCia), nullptr);
}

TEST(ButtonFlatTest, ShowsTheSecondPictureWhileDisabled) {
  TButtonFlat button(nullptr);
  // Each character is one pixel and each string a row. The left half is the normal picture and the
  // right half the disabled one, so two columns show as a width of 1.
  button.SetGlyph(TGlyph({"rb", "rb"}, {{'r', clRed}, {'b', clBlue}}));
  EXPECT_EQ(button.CurrentGlyph().Width(), 1);
  EXPECT_EQ(button.CurrentGlyph().Pixel(0, 1), clRed);
  button.SetEnabled(false);
  EXPECT_EQ(button.CurrentGlyph().Pixel(0, 1), clBlue);
}

TEST(ButtonFlatTest, StockGlyphsAreTwoPicturesOf16By16) {
  TBtnPesquisa lookup(nullptr);
  // Two pictures of 16 pixels side by side.
  EXPECT_EQ(lookup.Glyph().Width(), 32);
  EXPECT_EQ(lookup.Glyph().Height(), 16);
  EXPECT_EQ(lookup.Hint(), "Pesquisar");
  // The greyed picture keeps the background and greys the drawing.
  const TGlyph normal = lookup.CurrentGlyph();
  lookup.SetEnabled(false);
  const TGlyph greyed = lookup.CurrentGlyph();
  EXPECT_EQ(normal.Pixel(0, 0), greyed.Pixel(0, 0));
  // This pixel belongs to the drawing, the one at 0, 0 to the background.
  EXPECT_EQ(normal.Pixel(4, 1), clBlack);
  EXPECT_EQ(greyed.Pixel(4, 1), clGray);
}

TEST(GlyphTest, RefusesRowsOfUnequalWidthAndUnknownColours) {
  EXPECT_THROW(TGlyph({"ab", "a"}, {{'a', clRed}, {'b', clBlue}}), EInvalidOperation);
  // The x has no entry in the colour table.
  EXPECT_THROW(TGlyph({"ax"}, {{'a', clRed}}), EInvalidOperation);
}

}  // namespace
}  // namespace mac

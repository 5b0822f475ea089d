#pragma once
// A grid over a small client data set of subgroups: name, proportion type with a pick list,
// and a quantity with an ellipsis button; an edit beside it to leave the grid for.
#include <string>
#include <vector>

#include "platform/data/ClientDataSet.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/StdCtrls.h"
#include "tests/platform/ui/UiFixture.h"

namespace mac::test {

class GridTest : public UiTest {
protected:
  void SetUp() override {
    UiTest::SetUp();
    form = NewForm();
    cds = new TClientDataSet(form);
    cds->SetName("cdsSubGrupo");
    nome = Bind(new TStringField(form), "NMPRODUTO", 10);
    tipo = Bind(new TStringField(form), "IDPROPSGPROD", 1);
    qtd = Bind(new TFloatField(form), "QTSUBGRUPO", 0);
    dts = new TDataSource(form);
    dts->SetDataSet(cds);
    grid = Add<TDBGrid>(form, form, "dbgSubGrupo");
    grid->SetBounds(0, 0, 400, 4 + 18 * 4);  // a title line and three data lines
    grid->SetDataSource(dts);
    grid->SetOptions({dgEditing, dgTitles, dgColLines, dgRowLines, dgTabs, dgAlwaysShowSelection,
                      dgConfirmDelete, dgCancelOnExit});
    for (TField* f : {static_cast<TField*>(nome), static_cast<TField*>(tipo), static_cast<TField*>(qtd)}) {
      TColumn* c = grid->Columns().Add();
      c->SetFieldName(f->FieldName());
    }
    grid->Columns()[0]->SetWidth(100);
    grid->Columns()[1]->SetWidth(80);
    grid->Columns()[1]->PickList().Assign({"1 por Pax", "Prop. Fixa"});
    grid->Columns()[2]->SetWidth(70);
    grid->Columns()[2]->SetButtonStyle(cbsEllipsis);
    // The type column shows a text and stores a code, as the screens' text handlers do.
    tipo->OnSetText = [this](TField* f, const std::string& text) {
      setTexts.push_back(text);
      f->SetAsString(text == "1 por Pax" ? "1" : text == "Prop. Fixa" ? "2" : text);
    };
    qtd->OnSetText = [this](TField* f, const std::string& text) {
      setTexts.push_back(text);
      f->SetAsString(text);
    };
    cds->AfterPost = [this](TDataSet*) { events.push_back("post"); };
    cds->AfterCancel = [this](TDataSet*) { events.push_back("cancel"); };
    cds->AfterInsert = [this](TDataSet*) { events.push_back("insert"); };
    cds->AfterDelete = [this](TDataSet*) { events.push_back("delete"); };
    other = Add<TEdit>(form, form, "edtOutro");
    other->SetTop(200);
  }

  template <typename F>
  F* Bind(F* f, const char* name, int size) {
    f->SetName(std::string("cdsSubGrupo") + name);
    f->SetFieldName(name);
    f->SetSize(size);
    f->SetDataSet(cds);
    return f;
  }

  // Rows of (name, type, quantity); an empty list loads an empty data set.
  void Load(const std::vector<PacketRow>& rows) {
    DataPacket p;
    p.Fields = {{"NMPRODUTO", FieldType::String, 10},
                {"IDPROPSGPROD", FieldType::String, 1},
                {"QTSUBGRUPO", FieldType::Float, 0}};
    p.Rows = rows;
    cds->SetData(p);
  }
  void LoadThree() {
    Load({{Variant("Suco"), Variant("1"), Variant(10.0)},
          {Variant("Pão"), Variant("2"), Variant(20.0)},
          {Variant("Café"), Variant("2"), Variant(30.0)}});
  }
  // Shows the form and gives the grid the focus, on the cell of that field.
  void FocusGrid(const char* field = "NMPRODUTO") {
    form->Show();
    ASSERT_TRUE(grid->UserSelectCell(field, 0));
    events.clear();
  }
  void Key(Word key, TShiftState shift = {}) { Application().SendKey(key, shift); }
  void Type(const std::string& text) { Application().SendText(text); }

  TForm* form = nullptr;
  TClientDataSet* cds = nullptr;
  TStringField* nome = nullptr;
  TStringField* tipo = nullptr;
  TFloatField* qtd = nullptr;
  TDataSource* dts = nullptr;
  TDBGrid* grid = nullptr;
  TEdit* other = nullptr;
  std::vector<std::string> setTexts;
  std::vector<std::string> events;
};

}  // namespace mac::test

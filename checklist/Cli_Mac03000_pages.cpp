// MAC03000's pages: which list the base screen's data source shows, when the subgroups are
// read, the enabling that follows the page and the edit state, the service grid's keys and
// the verify command.
#include "checklist/Cli_Mac03000.h"

#include "host/BusyIndicator.h"
#include "host/Harvesk.h"
#include "host/SetChildEnabled.h"
#include "server/Mac03000Methods.h"
#include "server/RemoteRead.h"

namespace mac {

std::vector<Variant> TfrmManCheckListAb::ArgumentosSubGrupo() const {
  return {cdsServicoCDFILIAL->AsString(), cdsServicoCDCIA->AsString(),   cdsServicoNRVOO->AsString(),
          cdsServicoCDTRECHO->AsString(), cdsServicoCDCLASSE->AsString(), cdsServicoCDSERVICO->AsString(),
          cdsServicoDTVOO->AsString()};
}

void TfrmManCheckListAb::LeSubGrupos() {
  RemoteRead(*netManCHeckListAb, rdm::GetSubGrupo, [this] { return ArgumentosSubGrupo(); }, *cdsSubGrupo,
             kBusyRead);
}

void TfrmManCheckListAb::pgcPadraoChange(TObject*) {
  // A failing read hides its indicator itself and leaves the page, the data source and the
  // check marks switched.
  if (pgcPadrao->ActivePage() == tshSubGrupo) {
    dtsPadrao->SetDataSet(cdsSubGrupo);
    mnuSubGrupo->SetChecked(true);
    mnuServico->SetChecked(false);
    LeSubGrupos();
  } else {
    dtsPadrao->SetDataSet(cdsServico);
    mnuServico->SetChecked(true);
    mnuSubGrupo->SetChecked(false);
  }
}

void TfrmManCheckListAb::mnuServicoClick(TObject*) {
  pgcPadrao->SetActivePage(tshPadrao);
  mnuServico->SetChecked(true);
  mnuSubGrupo->SetChecked(false);
}

void TfrmManCheckListAb::mnuSubGrupoClick(TObject*) {
  pgcPadrao->SetActivePage(tshSubGrupo);
  mnuServico->SetChecked(false);
  mnuSubGrupo->SetChecked(true);
}

void TfrmManCheckListAb::cdsServicoBeforeScroll(TDataSet*) {
  // The move reads the next service's subgroups over the list: a subgroup row being edited
  // is posted first, so that it is checked and saved; a refused or failed post stops the
  // move and the row stays in edit.
  if (pgcPadrao->ActivePage() == tshSubGrupo) cdsSubGrupo->CheckBrowseMode();
}

void TfrmManCheckListAb::cdsServicoAfterScroll(TDataSet*) {
  if (pgcPadrao->ActivePage() == tshSubGrupo) LeSubGrupos();
}

void TfrmManCheckListAb::dtsPadraoStateChange(TObject* Sender) {
  TfrmPadraoGrid::dtsPadraoStateChange(Sender);
  tshSubGrupo->SetEnabled(cdsServico->Active() && !cdsServico->IsEmpty());
  mnuSubGrupo->SetEnabled(tshSubGrupo->Enabled());
  if (dtsPadrao->DataSet() == cdsServico) {
    RecordCommandItem(1)->SetEnabled(false);
    RecordCommandItem(3)->SetEnabled(false);
    RecordCommandItem(2)->SetEnabled(false);
  }
  if (dtsPadrao->DataSet() == cdsSubGrupo) {
    RecordCommandItem(1)->SetEnabled(false);
    RecordCommandItem(3)->SetEnabled(false);
    const bool naoEditando = dtsPadrao->State() != dsEdit;
    SetChildEnabled(panFiltro, naoEditando);
    SetChildEnabled(panFiliData, naoEditando);
    if (ModuFili()) {
      medFilial->SetEnabled(false);
      lblFilial->SetEnabled(false);
      btpFilial->SetEnabled(false);
    }
    tshPadrao->SetEnabled(naoEditando);
    mnuServico->SetEnabled(tshPadrao->Enabled());
  }
  for (int n = 1; n <= 3; ++n) RecordCommandButton(n)->SetEnabled(RecordCommandItem(n)->Enabled());
}

void TfrmManCheckListAb::dbgPadraoKeyPress(TObject* Sender, char32_t& Key) {
  TfrmPadraoGrid::dbgPadraoKeyPress(Sender, Key);
  if (Key != U'\r') Key = 0;
}

void TfrmManCheckListAb::dbgPadraoKeyDown(TObject* Sender, Word& Key, TShiftState Shift) {
  TfrmPadraoGrid::dbgPadraoKeyDown(Sender, Key, Shift);
  if (Key == VK_BACK || Key == VK_DELETE) Key = 0;
}

void TfrmManCheckListAb::sbtVerificarClick(TObject*) {
  // Reloads the list shown with the filter's values as they stand, without checking them.
  if (pgcPadrao->ActivePage() == tshPadrao)
    RemoteRead(*netManCHeckListAb, rdm::GetServico,
               [this] { return ArgumentosServico(CodigoTrechoEscolhido()); }, *cdsServico,
               kBusyApply);
  else
    RemoteRead(*netManCHeckListAb, rdm::GetSubGrupo, [this] { return ArgumentosSubGrupo(); }, *cdsSubGrupo,
               kBusyApply);
}

}  // namespace mac

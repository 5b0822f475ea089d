// MAC03000's flight filter: the field checks as the focus moves through the strip, the
// clearing cascade, the three lookups, the leg combo and the service read on leaving.
#include "checklist/Cli_Mac03000.h"

#include <string>

#include "host/BusyIndicator.h"
#include "host/TextFunctions.h"
#include "server/Mac03000Methods.h"
#include "server/RemoteRead.h"

namespace mac {

Variant TfrmManCheckListAb::DataVoo() const { return Variant(depData->Date()); }

// Clearing cascade: each change empties only its direct dependents; their own change
// handlers carry it on down the chain.

void TfrmManCheckListAb::medFilialChange(TObject*) {
  edtFilial->SetText("");
  medCia->SetText("");
}

void TfrmManCheckListAb::depDataChange(TObject*) { medCia->SetText(""); }

void TfrmManCheckListAb::medCiaChange(TObject*) { MedVoo->SetText(""); }

void TfrmManCheckListAb::MedVooChange(TObject*) { cbbTrecho->Clear(); }

// Leaving a field lets it be empty; entering a later one requires the earlier ones.

void TfrmManCheckListAb::medFilialExit(TObject*) { Vd_Filial(true); }

void TfrmManCheckListAb::depDataExit(TObject*) { depData->CheckValidDate(); }

void TfrmManCheckListAb::medCiaExit(TObject*) { Vd_Companhia(false); }

void TfrmManCheckListAb::MedVooEnter(TObject*) { Vd_Companhia(true); }

void TfrmManCheckListAb::MedVooExit(TObject*) { Vd_Voo(false); }

void TfrmManCheckListAb::cbbTrechoEnter(TObject*) {
  Vd_Companhia(true);
  Vd_Voo(true);
  if (EmptyString(cbbTrecho->Text())) Preenche_Trechos();
}

void TfrmManCheckListAb::panFiliDataExit(TObject*) {
  Vd_Filial(true);
  depData->CheckValidDate();
  if (EmptyString(depData->Text())) Recusa(depData, "dt_dev");
}

void TfrmManCheckListAb::Vd_Filial(bool Obrigatorio) {
  if (EmptyString(medFilial->Text())) {
    if (Obrigatorio) Recusa(medFilial, "fil_dev");
    return;
  }
  medFilial->SetText(Ajusta(medFilial->Text(), 4));
  qryFilial->Close();
  qryFilial->ParamByName("P_CDFILIAL").SetAsString(medFilial->Text());
  qryFilial->ParamByName("P_TCDFILIAL").SetAsString("");
  qryFilial->Open();
  if (qryFilial->IsEmpty()) Recusa(medFilial, "fil_n_cad");
  edtFilial->SetText(qryFilialNMFILIAL->AsString());
}

void TfrmManCheckListAb::Vd_Companhia(bool Obrigatorio) {
  if (EmptyString(medCia->Text())) {
    if (Obrigatorio) Recusa(medCia, "cia_dev");
    return;
  }
  // The checks call the server without the busy indicator.
  RemoteReadUnguarded(*netManCHeckListAb, rdm::GetCompanhia,
                      [this] { return std::vector<Variant>{medFilial->Text(), DataVoo(), medCia->Text()}; },
                      *cdsPesqCia);
  if (cdsPesqCia->IsEmpty()) Recusa(medCia, "cia_n_cad");
}

void TfrmManCheckListAb::Vd_Voo(bool Obrigatorio) {
  if (EmptyString(MedVoo->Text())) {
    if (Obrigatorio) Recusa(MedVoo, "voo_dev");
    return;
  }
  RemoteReadUnguarded(*netManCHeckListAb, rdm::GetPesqVoo,
                      [this] {
                        return std::vector<Variant>{medFilial->Text(), medCia->Text(), MedVoo->Text(), DataVoo()};
                      },
                      *cdsPesqVoo);
  if (cdsPesqVoo->IsEmpty()) Recusa(MedVoo, "voo_n_cad");
}

void TfrmManCheckListAb::btpFilialBeforePesq(TObject*, bool&) {
  qryFilial->Close();
  qryFilial->ParamByName("P_CDFILIAL").SetAsString("");
  qryFilial->ParamByName("P_TCDFILIAL").SetAsString("T");
  qryFilial->Open();
}

void TfrmManCheckListAb::btpFilialAfterPesq(TObject*) {
  // The name is written after the code, whose change empties it.
  medFilial->SetText(qryFilialCDFILIAL->AsString());
  edtFilial->SetText(qryFilialNMFILIAL->AsString());
}

void TfrmManCheckListAb::btpCiaBeforePesq(TObject*, bool&) {
  RemoteRead(*netManCHeckListAb, rdm::GetCompanhia,
             [this] { return std::vector<Variant>{medFilial->Text(), DataVoo(), "T"}; }, *cdsPesqCia,
             kBusyRead);
}

void TfrmManCheckListAb::btpCiaAfterPesq(TObject*) { medCia->SetText(cdsPesqCiaSGCIA->AsString()); }

void TfrmManCheckListAb::btpVooBeforePesq(TObject*, bool&) {
  RemoteRead(*netManCHeckListAb, rdm::GetPesqVoo,
             [this] { return std::vector<Variant>{medFilial->Text(), medCia->Text(), "T", DataVoo()}; },
             *cdsPesqVoo, kBusyRead);
}

void TfrmManCheckListAb::btpVooAfterPesq(TObject*) {
  MedVoo->SetText(cdsPesqVooNRVOO->AsString());
  Preenche_Trechos();
}

void TfrmManCheckListAb::Preenche_Trechos() {
  RemoteRead(*netManCHeckListAb, rdm::GetPesqTrecho,
             [this] {
               return std::vector<Variant>{medFilial->Text(), medCia->Text(), MedVoo->Text(), DataVoo(), "T"};
             },
             *cdsPesqTrecho, kBusyRead);
  // A read without legs keeps what the combo offered before.
  if (cdsPesqTrecho->IsEmpty()) return;
  cbbTrecho->Clear();
  for (cdsPesqTrecho->First(); !cdsPesqTrecho->Eof(); cdsPesqTrecho->Next())
    cbbTrecho->Items().Add(cdsPesqTrechoTRECHO->AsString());
}

bool TfrmManCheckListAb::LocalizaTrechoEscolhido() {
  if (!cdsPesqTrecho->Active()) return false;
  TLocateOptions wholeValueAnyCase;
  wholeValueAnyCase.CaseInsensitive = true;
  return cdsPesqTrecho->Locate("TRECHO", Variant(cbbTrecho->Text()), wholeValueAnyCase);
}

std::string TfrmManCheckListAb::CodigoTrechoEscolhido() {
  return LocalizaTrechoEscolhido() ? cdsPesqTrechoCDTRECHO->AsString() : std::string();
}

std::vector<Variant> TfrmManCheckListAb::ArgumentosServico(const std::string& trecho) const {
  return {medFilial->Text(), medCia->Text(), MedVoo->Text(), trecho, DataVoo()};
}

namespace {
// The picked leg is not among the rows of the last leg read.
struct TrechoNaoLocalizado {};
}  // namespace

void TfrmManCheckListAb::panFiltroExit(TObject*) {
  Vd_Filial(true);
  depData->CheckValidDate();
  if (EmptyString(depData->Text())) Recusa(depData, "dt_dev");
  Vd_Companhia(true);
  Vd_Voo(true);
  if (EmptyString(cbbTrecho->Text())) Recusa(cbbTrecho, "tre_dev");
  try {
    RemoteRead(*netManCHeckListAb, rdm::GetServico,
               [this] {
                 // A leg the last leg read did not return has no code: reading the services of
                 // whichever leg happens to be current would show another leg's services under
                 // this leg's name.
                 if (!LocalizaTrechoEscolhido()) throw TrechoNaoLocalizado{};
                 return ArgumentosServico(cdsPesqTrechoCDTRECHO->AsString());
               },
               *cdsServico, kBusyRead);
  } catch (const TrechoNaoLocalizado&) {
    // The read has hidden its indicator by now.
    Recusa(cbbTrecho, "tre_dev");
  }
}

void TfrmManCheckListAb::panFiltroEnter(TObject*) {
  cdsServico->Close();
  pgcPadrao->SetActivePage(tshPadrao);
  tshSubGrupo->SetEnabled(false);
  dtsPadrao->SetDataSet(cdsServico);
}

}  // namespace mac

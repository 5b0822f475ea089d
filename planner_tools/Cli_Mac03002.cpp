/*
 * Copies the proportion rules of the leg selected in the checklist form to other legs: the same
 * flight on other dates, or other flights on the same date. The preview reads source and target
 * rows from the server, pairs them by class, service and subgroup, and edits the targets only in
 * cdsDestino, while cdsCopia lists the outcome of each pair. Confirming sends the changes held in
 * cdsDestino, so a preview must come first, and what is sent is what it computed, not the inputs
 * as they stand by then. The checklist form must be open throughout, as its current row defines
 * the source.
 */
#include "planner_tools/Cli_Mac03002.h"

#include <cmath>
#include <optional>
#include <set>
#include <sstream>

#include "checklist/Cli_Mac03000.h"
#include "host/BusyIndicator.h"
#include "host/MensErro.h"
#include "planner_tools/ShowDialog.h"
#include "planner_tools/ScreenRows.h"
#include "platform/text/Convert.h"
#include "platform/text/Utf8.h"
#include "platform/ui/Dialogs.h"
#include "server/Mac03000Methods.h"
#include "server/PlannerMethods.h"
#include "server/RemoteApply.h"
#include "server/RemoteRead.h"

namespace mac {

TfrmCopiaRegras* frmCopiaRegras = nullptr;

namespace Cli_Mac03002 {
bool boStCriado = false;
}  // namespace Cli_Mac03002

void CriaCopiaRegras() { planner::ShowModalOnce(frmCopiaRegras, Cli_Mac03002::boStCriado); }

namespace {

// A subgroup row read by the field names of GetSubGrupo's packet.
class Linha {
public:
  // Keeps references only, so the dataset and the row must outlive it. The dataset gives just the
  // field positions; the row may come from another dataset if its fields are in the same order.
  Linha(const TDataSet& layout, const PacketRow& row) : layout_(layout), row_(row) {}
  const Variant& operator[](const char* name) const {
    return row_[static_cast<std::size_t>(layout_.FieldByName(name)->Index())];
  }
  std::string Texto(const char* name) const { return (*this)[name].IsNull() ? "" : (*this)[name].AsString(); }
  // A null stays distinct from zero, since a rule without a parameter is not a rule with parameter
  // 0.
  std::optional<double> Numero(const char* name) const {
    const Variant& v = (*this)[name];
    if (v.IsNull()) return std::nullopt;
    return v.AsFloat();
  }
  // The subgroup within its leg: class, service, subgroup.
  std::tuple<std::string, std::string, std::string> Chave() const {
    return {Texto("CDCLASSE"), Texto("CDSERVICO"), Texto("CDSUBGRUPO")};
  }
  // The leg: flight, date and leg code.
  std::tuple<std::string, double, std::string> Trecho() const {
    // The date is compared as its full number, time of day included.
    return {Texto("NRVOO"), (*this)["DTVOO"].AsDateTime().Value, Texto("CDTRECHO")};
  }

private:
  const TDataSet& layout_;
  const PacketRow& row_;
};

struct Regra {
  std::string Tipo;
  std::optional<double> Parametro;
  // An empty parameter equals only another empty one, so a type 3 target that still holds a
  // parameter counts as a change and has it cleared.
  friend bool operator==(const Regra&, const Regra&) = default;
};

// What a source row writes into a target: its type and parameter; a variable proportion's
// ranges stay with the target's service and subgroup, so the type goes without a parameter.
Regra RegraCopiada(const Linha& origem) {
  const std::string tipo = origem.Texto("IDPROPSGPROD");
  if (tipo == "3") return {tipo, std::nullopt};
  return {tipo, origem.Numero("CONFIGSUBGRUPO")};
}

std::string NomeTrecho(const Linha& l) {
  return l.Texto("NRVOO") + " " + FormatDateTime("dd/mm/yyyy", l["DTVOO"].AsDateTime()) + " " + l.Texto("CDTRECHO");
}

}  // namespace

void TfrmCopiaRegras::FormCreate(TObject* Sender) {
  TfrmRotiGeral::FormCreate(Sender);
  const TfrmManCheckListAb& s = *frmManCheckListAb;
  lblTrecho->SetCaption(s.medCia->Text() + " " + s.cdsServicoNRVOO->AsString() + " " + s.cbbTrecho->Text() + " " +
                        FormatDateTime("dd/mm/yyyy", s.cdsServicoDTVOO->AsDateTime()) + " - " +
                        s.cdsServicoNMPRODUTO->AsString());
  // The time is cut off before adding days: a source on the 10th proposes the 11th to the 17th,
  // leaving out its own day.
  const TDateTime dia = DateOf(s.cdsServicoDTVOO->AsDateTime());
  depDe->SetDate(TDateTime(dia.Value + 1));
  depAte->SetDate(TDateTime(dia.Value + 7));
}

void TfrmCopiaRegras::FormClose(TObject* Sender, TCloseAction& Action) {
  TfrmRotiGeral::FormClose(Sender, Action);
  // Clears the flag that CriaCopiaRegras passes to ShowModalOnce, so that it no longer marks this
  // form as created.
  Cli_Mac03002::boStCriado = false;
}

// With any other choice, or none, the reads ask for "T" in place of a service code.
bool TfrmCopiaRegras::SoServicoAtual() const { return cbbOrigem->ItemIndex() == 1; }
bool TfrmCopiaRegras::ParaOutrasDatas() const { return cbbDestino->ItemIndex() == 0; }

// The date range with its weekdays and the flight list exclude each other; LeDestinos reads only
// the enabled group.
void TfrmCopiaRegras::cbbDestinoChange(TObject*) {
  const bool datas = ParaOutrasDatas();
  for (TControl* c : std::initializer_list<TControl*>{depDe, depAte, edtDias, lblDe, lblAte, lblDias})
    c->SetEnabled(datas);
  edtVoos->SetEnabled(!datas);
  btpVoos->SetEnabled(!datas);
}

void TfrmCopiaRegras::btpVoosBeforePesq(TObject*, bool&) {
  const TfrmManCheckListAb& s = *frmManCheckListAb;
  const std::vector<Variant> args{s.cdsServicoCDFILIAL->AsString(), s.medCia->Text(), std::string("T"),
                                  Variant(DateOf(s.cdsServicoDTVOO->AsDateTime()))};
  RemoteRead(*s.netManCHeckListAb, rdm::GetPesqVoo, [&] { return args; }, *cdsPesqVoo, kBusyRead);
}

void TfrmCopiaRegras::btpVoosAfterPesq(TObject*) {
  const std::string voo = cdsPesqVoo->FieldByName("NRVOO")->AsString();
  const std::string atual = Trim(edtVoos->Text());
  // Separated by a blank because LeDestinos splits the list on white space; a flight picked twice
  // is skipped there.
  edtVoos->SetText(atual.empty() ? voo : atual + " " + voo);
}

// Each call replaces the contents of cdsLido. The rows are returned by value and survive the next
// read, while cdsLido goes on serving as the layout to read them by.
std::vector<PacketRow> TfrmCopiaRegras::Le(const char* method, std::vector<Variant> args) {
  RemoteRead(*frmManCheckListAb->netManCHeckListAb, method, [&] { return args; }, *cdsLido, kBusyRead);
  return cdsLido->Data().Rows;
}

std::vector<PacketRow> TfrmCopiaRegras::LeOrigem() {
  const TfrmManCheckListAb& s = *frmManCheckListAb;
  std::vector<PacketRow> rows = Le(rdm::GetSubGrupoVoo, {s.cdsServicoCDFILIAL->AsString(), s.cdsServicoCDCIA->AsString(),
                                                          s.cdsServicoNRVOO->AsString(), Variant(s.cdsServicoDTVOO->AsDateTime()),
                                                          SoServicoAtual() ? s.cdsServicoCDSERVICO->AsString() : "T"});
  // The read is by flight and date and can bring other legs; only rows with the current leg code
  // and exactly the same date value are the source.
  std::erase_if(rows, [&](const PacketRow& r) {
    const Linha l(*cdsLido, r);
    return l.Texto("CDTRECHO") != s.cdsServicoCDTRECHO->AsString() ||
           l["DTVOO"].AsDateTime().Value != s.cdsServicoDTVOO->AsDateTime().Value;
  });
  return rows;
}

std::vector<PacketRow> TfrmCopiaRegras::LeDestinos() {
  const TfrmManCheckListAb& s = *frmManCheckListAb;
  const std::string servico = SoServicoAtual() ? s.cdsServicoCDSERVICO->AsString() : "T";
  const TDateTime origem = s.cdsServicoDTVOO->AsDateTime();
  if (ParaOutrasDatas()) {
    const std::string dias = edtDias->Text();
    // At least one digit from 1 to 7 is needed and nothing else, not even blanks or commas.
    if (dias.empty() || dias.find_first_not_of("1234567") != std::string::npos) {
      edtDias->SetFocus();
      MensErro(msgPadrao->Msg("dias"), true);
    }
    depDe->CheckValidDate();
    depAte->CheckValidDate();
    std::vector<PacketRow> rows =
        Le(rdm::GetSubGrupoDatas, {s.cdsServicoCDFILIAL->AsString(), s.cdsServicoCDCIA->AsString(), s.cdsServicoNRVOO->AsString(),
                                   s.cdsServicoCDTRECHO->AsString(), Variant(depDe->Date()), Variant(depAte->Date()), servico});
    // Drops the source's own date and the weekdays not asked for: with "135", a date whose
    // DayOfWeek is 3 stays and one with 2 goes.
    std::erase_if(rows, [&](const PacketRow& r) {
      const TDateTime dia = Linha(*cdsLido, r)["DTVOO"].AsDateTime();
      return dia.Value == origem.Value || dias.find(static_cast<char>('0' + DayOfWeek(dia))) == std::string::npos;
    });
    return rows;
  }
  std::istringstream voos(edtVoos->Text());
  std::vector<PacketRow> rows;
  std::set<std::string> lidos;
  for (std::string voo; voos >> voo;) {
    // A repeated flight would bring its rows twice and list its subgroups as targets again.
    if (!lidos.insert(voo).second) continue;
    for (PacketRow& r : Le(rdm::GetSubGrupoVoo, {s.cdsServicoCDFILIAL->AsString(), s.cdsServicoCDCIA->AsString(), voo,
                                                Variant(DateOf(origem)), servico})) {
      const Linha l(*cdsLido, r);
      // Both must match: another leg of the source flight is a valid target, and so is the same
      // leg code on another flight. The test comes before the move below, as l refers to r.
      if (l.Texto("NRVOO") == s.cdsServicoNRVOO->AsString() && l.Texto("CDTRECHO") == s.cdsServicoCDTRECHO->AsString())
        continue;  // the source leg itself
      rows.push_back(std::move(r));
    }
  }
  // True only when no flight was typed; a flight for which the server has no rows simply adds
  // nothing.
  if (lidos.empty()) {
    edtVoos->SetFocus();
    MensErro(msgPadrao->Msg("voos"), true);
  }
  return rows;
}

void TfrmCopiaRegras::sbtPreviaClick(TObject*) {
  // Disabled first, so an error in either read leaves nothing to confirm.
  sbtConfirma->SetEnabled(false);
  const std::vector<PacketRow> origem = LeOrigem();
  const std::vector<PacketRow> destino = LeDestinos();
  planner::LoadRows(*cdsDestino, destino);

  // The target rows of each leg, by subgroup, in the order they were read.
  std::vector<std::tuple<std::string, double, std::string>> ordem;
  // For each leg, the row number in cdsDestino, counted from 1, of each subgroup. The map sorts
  // its legs, which is why ordem keeps the reading order apart. Should a leg hold the same
  // subgroup twice, the later row is the one found.
  std::map<std::tuple<std::string, double, std::string>, std::map<std::tuple<std::string, std::string, std::string>, int>>
      porTrecho;
  for (std::size_t i = 0; i < destino.size(); ++i) {
    const Linha l(*cdsDestino, destino[i]);
    if (!porTrecho.count(l.Trecho())) ordem.push_back(l.Trecho());
    porTrecho[l.Trecho()][l.Chave()] = static_cast<int>(i) + 1;
  }

  std::vector<PacketRow> linhas;
  int iguais = 0, semPar = 0;
  alteracoes_ = 0;
  trechos_ = static_cast<int>(ordem.size());
  for (const auto& trecho : ordem) {
    const auto& alvo = porTrecho[trecho];
    for (const PacketRow& o : origem) {
      // cdsLido now holds the last target read, not the source, so the server methods used must
      // deliver their fields in the same order.
      const Linha fonte(*cdsLido, o);
      const Regra nova = RegraCopiada(fonte);
      const std::string depois = planner::RuleText(*frmManCheckListAb, nova.Tipo, nova.Parametro);
      const auto par = alvo.find(fonte.Chave());
      if (par == alvo.end()) {
        // Any row will do to name the leg, and there is at least one, because a leg enters ordem
        // only together with a row.
        const PacketRow& qualquer = destino[static_cast<std::size_t>(alvo.begin()->second - 1)];
        linhas.push_back({NomeTrecho(Linha(*cdsDestino, qualquer)), fonte.Texto("NMPRODUTO"), "", depois,
                          "sem correspondente"});
        ++semPar;
        continue;
      }
      cdsDestino->First();
      // Row number 3 is two steps from the first. This holds only while cdsDestino keeps the order
      // in which destino was loaded.
      cdsDestino->MoveBy(par->second - 1);
      // Read from the dataset, not from destino, so it sees edits already posted in this pass.
      const Regra antiga{cdsDestino->FieldByName("IDPROPSGPROD")->AsString(),
                         planner::OptionalFloat(*cdsDestino->FieldByName("CONFIGSUBGRUPO"))};
      const std::string antes = planner::RuleText(*frmManCheckListAb, antiga.Tipo, antiga.Parametro);
      const std::string nome = NomeTrecho(Linha(*cdsDestino, destino[static_cast<std::size_t>(par->second - 1)]));
      // Equal rows are not edited, which keeps them out of the changes sent to the server.
      if (antiga == nova) {
        linhas.push_back({nome, fonte.Texto("NMPRODUTO"), antes, depois, "igual"});
        ++iguais;
        continue;
      }
      cdsDestino->Edit();
      cdsDestino->FieldByName("IDPROPSGPROD")->SetAsString(nova.Tipo);
      if (nova.Parametro)
        cdsDestino->FieldByName("CONFIGSUBGRUPO")->SetAsFloat(*nova.Parametro);
      else
        cdsDestino->FieldByName("CONFIGSUBGRUPO")->Clear();
      cdsDestino->Post();
      linhas.push_back({nome, fonte.Texto("NMPRODUTO"), antes, depois,
                        nova.Tipo == "3" ? "altera (só o tipo: faixas do serviço)" : "altera"});
      ++alteracoes_;
    }
  }
  planner::LoadRows(*cdsCopia, std::move(linhas));
  // Each source row falls into one of the three counts for each leg: 2 legs and 5 source rows add
  // up to 10. Target subgroups without a source row are neither changed nor counted.
  lblResumo->SetCaption(std::to_string(trechos_) + " trechos: " + std::to_string(alteracoes_) + " alteram, " +
                        std::to_string(iguais) + " iguais, " + std::to_string(semPar) + " sem correspondente");
  sbtConfirma->SetEnabled(alteracoes_ > 0);
}

void TfrmCopiaRegras::sbtConfirmaClick(TObject*) {
  // With no pending change, alteracoes_ picks the message: changes were counted but are no longer
  // in cdsDestino, or the preview found nothing to alter.
  if (cdsDestino->ChangeCount() == 0) MensErro(msgPadrao->Msg(alteracoes_ ? "sem_previa" : "nada"), true);
  if (msgPadrao->ShowMsg("Copia", mtConfirmation, mbYesNo, 0) != mrYes) return;
  // The delta holds every changed row with its values as the preview read them: a row changed
  // or removed since then fails the whole copy on the server, and the preview is void.
  sbtConfirma->SetEnabled(false);
  RemoteApply(*frmManCheckListAb->netManCHeckListAb, rdm::SetCopiaRegras, *cdsDestino);
  msgPadrao->ShowMsg("feito", mtInformation, {mbOK}, 0);
  // Reads both sides again, so the list shows what the server now holds, and the button comes back
  // only if differences remain.
  sbtPreviaClick(this);
}

}  // namespace mac

/*
 * Works out what each subgroup's rule loads at the foreseen passenger count and at a typed one.
 * FormCreate reads the rules into regras_, along with the ranges and reach of those of type "3";
 * typing and scrolling then work from that list without another read. A change in edtPax rebuilds
 * the upper grid through MostraPrevia, and a move in that grid rebuilds the lower one, with
 * CDSUBGRUPO linking its row to the rule. previsto_ and regras_ must both be filled before the
 * first MostraPrevia.
 */
#include "planner_tools/Cli_Mac03003.h"

#include "checklist/Cli_Mac03000.h"
#include "host/BusyIndicator.h"
#include "planner_tools/ShowDialog.h"
#include "planner_tools/ScreenRows.h"
#include "platform/text/Convert.h"
#include "server/Mac03000Methods.h"
#include "server/PlannerMethods.h"
#include "server/RemoteRead.h"

namespace mac {

TfrmPreviaCarga* frmPreviaCarga = nullptr;

namespace Cli_Mac03003 {
// FormClose sets it back to false, so that the next CriaPreviaCarga does not take the closed
// dialog for an open one.
bool boStCriado = false;
}  // namespace Cli_Mac03003

void CriaPreviaCarga() { planner::ShowModalOnce(frmPreviaCarga, Cli_Mac03003::boStCriado); }

namespace {

std::string Count(double n) { return FloatToStr(n); }

// No quantity becomes a null cell rather than 0, which would read as a rule that loads nothing.
Variant Quantity(std::optional<double> q) { return q ? Variant(*q) : Variant(); }

// Which of the two counts a range holds, in the words of its line.
std::string Situation(const planner::RangeLine& line, double foreseen, std::optional<double> typed) {
  // Both ends belong to the range: 61 to 120 holds 61 and 120.
  const auto holds = [&](double n) { return line.Range.From <= n && n <= line.Range.To; };
  std::string marks;
  if (holds(foreseen)) marks = "previsto";
  if (typed && holds(*typed)) marks += marks.empty() ? "informado" : " e informado";
  // With 100 foreseen and 130 typed, the range 61 to 120 gives "◄ previsto" and a gap from 121 to
  // 140 gives "sem faixa (informado)". A gap is named even when neither count falls in it; a range
  // without a count stays blank.
  if (line.Gap) return marks.empty() ? "sem faixa" : "sem faixa (" + marks + ")";
  return marks.empty() ? "" : "◄ " + marks;
}

}  // namespace

// The order matters: edtPax's change event leads to MostraPrevia, so the rules and the foreseen
// count have to be in place before the field gets its text. The direct call at the end fills the
// grids even if setting the text raised no event.
void TfrmPreviaCarga::FormCreate(TObject* Sender) {
  TfrmRotiGeral::FormCreate(Sender);
  const TfrmManCheckListAb& screen = *frmManCheckListAb;
  previsto_ = screen.cdsServicoQTSERVPREVPROD->AsFloat();
  lblServico->SetCaption(screen.cdsServicoNMPRODUTO->AsString() + " (" + screen.cdsServicoSGCLASSE->AsString() + ")");
  lblPrevisto->SetCaption("Passageiros previstos: " + Count(previsto_));
  LeRegras();
  edtPax->SetText(Count(previsto_));
  MostraPrevia();
}

void TfrmPreviaCarga::FormClose(TObject* Sender, TCloseAction& Action) {
  TfrmRotiGeral::FormClose(Sender, Action);
  Cli_Mac03003::boStCriado = false;
}

// Copies the subgroup rows first and then reads the details of the variable ones. Each rule of
// type "3" costs two more reads, so 20 subgroups with 5 variable ones take 11 reads in all.
void TfrmPreviaCarga::LeRegras() {
  TNetConnection& net = *frmManCheckListAb->netManCHeckListAb;
  RemoteRead(net, rdm::GetSubGrupo, [] { return planner::SubGrupoArgs(*frmManCheckListAb); }, *cdsSubGrupoLido,
             kBusyRead);
  regras_.clear();
  for (cdsSubGrupoLido->First(); !cdsSubGrupoLido->Eof(); cdsSubGrupoLido->Next()) {
    const auto field = [&](const char* name) { return cdsSubGrupoLido->FieldByName(name); };
    // The two empty values are the ranges and the reach text. They stay empty for rules of other
    // types, and cdsPreviaAfterScroll does not use them there.
    Regra r{field("CDSUBGRUPO")->AsString(), field("CDARVPROD")->AsString(), field("NMPRODUTO")->AsString(),
            field("IDPROPSGPROD")->AsString(), planner::OptionalFloat(*field("CONFIGSUBGRUPO")), {}, {}};
    regras_.push_back(std::move(r));
  }
  const std::string servico = frmManCheckListAb->cdsServicoCDSERVICO->AsString();
  for (Regra& r : regras_) {
    if (r.Tipo != "3") continue;
    const std::vector<Variant> args{servico, r.Subgrupo};
    RemoteRead(net, rdm::GetPropVarSg, [&] { return args; }, *cdsPropVarLido, kBusyRead);
    for (cdsPropVarLido->First(); !cdsPropVarLido->Eof(); cdsPropVarLido->Next())
      r.Faixas.push_back({cdsPropVarLido->FieldByName("QTPAXINI")->AsFloat(),
                          cdsPropVarLido->FieldByName("QTPAXFIN")->AsFloat(),
                          cdsPropVarLido->FieldByName("QTSUBGRUPO")->AsFloat()});
    RemoteRead(net, rdm::GetAlcanceFaixas, [&] { return args; }, *cdsAlcance, kBusyRead);
    r.Alcance = "Faixas usadas em " + Count(cdsAlcance->FieldByName("QTTRECHOS")->AsFloat()) + " trechos de " +
                Count(cdsAlcance->FieldByName("QTFILIAIS")->AsFloat()) + " filiais";
  }
}

// Text that is not a number, or a number below 0, counts as nothing typed. Zero is a valid count
// and is kept.
std::optional<double> TfrmPreviaCarga::PaxInformado() const {
  const auto n = TryStrToFloat(edtPax->Text());
  if (!n || *n < 0) return std::nullopt;
  return n;
}

void TfrmPreviaCarga::MostraPrevia() {
  // The position has to be taken before LoadRows replaces the lines. At the first call the dataset
  // is not active yet, so the first line is assumed.
  const int linha = cdsPrevia->Active() ? cdsPrevia->RecNo() : 1;
  const auto informado = PaxInformado();
  std::vector<PacketRow> rows;
  for (const Regra& r : regras_) {
    const auto informada =
        informado ? planner::LoadedQuantity(r.Tipo, r.Parametro, *informado, r.Faixas) : std::nullopt;
    // The values go by position and must follow the field order declared for cdsPrevia. Without a
    // usable typed count the last cell is null, while the foreseen quantity is still shown.
    rows.push_back({r.Subgrupo, r.Codigo, r.Nome, planner::RuleText(*frmManCheckListAb, r.Tipo, r.Parametro),
                    Quantity(planner::LoadedQuantity(r.Tipo, r.Parametro, previsto_, r.Faixas)),
                    Quantity(informada)});
  }
  planner::LoadRows(*cdsPrevia, std::move(rows));
  if (linha > 1) cdsPrevia->MoveBy(linha - 1);
}

void TfrmPreviaCarga::edtPaxChange(TObject*) { MostraPrevia(); }

// Has three outcomes: no matching rule leaves the caption and grid blank, a rule of another type
// explains why there are no ranges, and type "3" lists them. It also runs with no subgroup
// current, hence the null check.
void TfrmPreviaCarga::cdsPreviaAfterScroll(TDataSet*) {
  const std::string subgrupo = cdsPrevia->FieldByName("CDSUBGRUPO")->AsString();
  const Regra* regra = nullptr;
  for (const Regra& r : regras_)
    if (r.Subgrupo == subgrupo) regra = &r;
  std::vector<PacketRow> rows;
  if (!regra || regra->Tipo != "3") {
    lblFaixas->SetCaption(regra ? "Faixas: só em Prop. Variável." : "");
    planner::LoadRows(*cdsFaixas, {});
    return;
  }
  const auto informado = PaxInformado();
  // The lines are asked for up to the larger count, so that one beyond the last range can still be
  // placed. With 100 foreseen and 180 typed the limit is 180; with nothing typed it is 100.
  const double ate = std::max(previsto_, informado.value_or(0));
  for (const planner::RangeLine& line : planner::RangeLines(regra->Faixas, ate))
    rows.push_back({line.Range.From, line.Range.To, line.Gap ? Variant() : Variant(line.Range.Quantity),
                    Situation(line, previsto_, informado)});
  lblFaixas->SetCaption("Faixas de " + regra->Nome + " - " + regra->Alcance);
  planner::LoadRows(*cdsFaixas, std::move(rows));
}

}  // namespace mac

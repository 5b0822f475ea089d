/*
 * Adds the planners' tools to the menu of MAC03000 and guards them with a common check.
 * AcrescentaFerramentas creates the items through AddTool, which wraps each action in a handler
 * that calls ExigeServicos first. The check therefore runs at every click or shortcut, against the
 * state of the screen at that moment.
 */
#include "planner_tools/PlannerMenu.h"

#include <functional>

#include "checklist/Cli_Mac03000.h"
#include "host/MensErro.h"
#include "host/NewComponent.h"
#include "planner_tools/Cli_Mac03002.h"
#include "planner_tools/Cli_Mac03003.h"
#include "planner_tools/Cli_Mac03004.h"
#include "planner_tools/Cli_Mac03005.h"

namespace mac {

namespace {

// The tools read the leg's services as the server holds them: a row still in edit there is
// neither saved nor seen, so the planner settles it first.
void ExigeServicos(TfrmManCheckListAb& screen) {
  // Active is tested first, so IsEmpty is asked only of an open data set.
  if (!screen.cdsServico->Active() || screen.cdsServico->IsEmpty())
    MensErro("Escolha um trecho com serviços antes.", true);
  const TDataSetState state = screen.cdsSubGrupo->State();
  if (state == dsEdit || state == dsInsert)
    MensErro("Grave ou cancele o sub-grupo em edição antes.", true);
}

TMenuItem* AddTool(TfrmManCheckListAb& screen, const char* name, const char* caption, Word key,
                   std::function<void()> run) {
  auto* item = NewComponent<TMenuItem>(&screen, name);
  item->SetCaption(caption);
  item->SetShortCut({key, {ssCtrl}});
  // The handler keeps a reference to the screen, which also owns the item, and takes over the
  // action so that it outlives this call.
  item->OnClick = [&screen, run = std::move(run)](TObject*) {
    ExigeServicos(screen);
    run();
  };
  screen.mnuOperacao->Add(item);
  return item;
}

}  // namespace

// The order of the calls is the order in the menu. A second call for the same screen would add the
// separator and the five tools again.
void AcrescentaFerramentas(TfrmManCheckListAb& screen) {
  auto* separator = NewComponent<TMenuItem>(&screen, "N2");
  separator->SetCaption("-");
  screen.mnuOperacao->Add(separator);
  AddTool(screen, "mnuCopiarRegras", "Copiar regras", 'R', [] { CriaCopiaRegras(); });
  AddTool(screen, "mnuPreviaCarga", "Prévia de carregamento", 'L', [] { CriaPreviaCarga(); });
  AddTool(screen, "mnuHistorico", "Histórico do sub-grupo", 'U', [] { CriaHistSubGrupo(); });
  AddTool(screen, "mnuExportar", "Exportar", 'E', [] { CriaGravaLista(TListaDestino::Exportar); });
  AddTool(screen, "mnuImprimir", "Imprimir", 'P', [] { ImprimeLista(); });
}

}  // namespace mac

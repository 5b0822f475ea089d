#pragma once
// The planners' tools on MAC03000's menu "Operação", after the screen's own items, each with
// a key of its own: "Copiar regras" (Ctrl+R), "Prévia de carregamento" (Ctrl+L), "Histórico
// do sub-grupo" (Ctrl+U), "Exportar" (Ctrl+E) and "Imprimir" (Ctrl+P).
namespace mac {

class TfrmManCheckListAb;

void AcrescentaFerramentas(TfrmManCheckListAb& screen);

}  // namespace mac

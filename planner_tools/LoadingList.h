#pragma once
// The loading list of MAC03000's leg: its services, each with its subgroups, their rules and
// what each loads at the service's foreseen passengers. What "Exportar" writes and "Imprimir"
// prints.
#include <optional>
#include <string>
#include <vector>

namespace mac {

class TfrmManCheckListAb;

namespace planner {

struct LoadingLine {
  std::string Codigo, Nome, Proporcao, Configuracao;
  std::optional<double> Quantidade;  // none: the rule loads nothing at that count
};

struct LoadingService {
  std::string Codigo, Nome, Classe;
  double Previsto = 0;
  std::vector<LoadingLine> Linhas;
};

struct LoadingList {
  std::string Filial, NomeFilial, Data, Cia, Voo, Trecho;
  std::vector<LoadingService> Servicos;
};

// Reads the leg's subgroups and the ranges of its variable ones from the server.
LoadingList ReadLoadingList(TfrmManCheckListAb& screen);

// A name for the file of the leg's list: "lista-AZL-4510-GRU-GIG-2027-01-02".
std::string LoadingListFileName(const LoadingList& list);

}  // namespace planner
}  // namespace mac

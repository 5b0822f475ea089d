/*
 * Turns a loading list into a flat table, and such a table into CSV text. LoadingTable repeats the
 * values of the leg and the service on the row of each subgroup, so that a row can be sorted or
 * filtered by itself. Counts stay number cells in the table; CsvText is the step that writes them
 * as text in the user's format.
 */
#include "planner_tools/ExportTable.h"

#include "platform/text/Convert.h"
#include "platform/text/FormatSettings.h"

namespace mac::planner {

TSheetTable LoadingTable(const LoadingList& l) {
  TSheetTable t;
  t.Name = "Lista";
  t.Header = {"Filial", "Data", "Cia", "Vôo", "Trecho", "Serviço", "Descrição do serviço", "Classe",
              "Passageiros previstos", "Sub-grupo", "Descrição", "Proporção", "Configuração", "Quantidade"};
  for (const LoadingService& s : l.Servicos)
    for (const LoadingLine& g : s.Linhas) {
      // The cells follow the order of Header: 13 here and the quantity pushed below make its 14
      // columns, so a new column must be added in both places. A service without subgroups gives
      // no row.
      std::vector<TSheetCell> row{TSheetCell::OfText(l.Filial), TSheetCell::OfText(l.Data),   TSheetCell::OfText(l.Cia),
                                  TSheetCell::OfText(l.Voo),    TSheetCell::OfText(l.Trecho), TSheetCell::OfText(s.Codigo),
                                  TSheetCell::OfText(s.Nome),   TSheetCell::OfText(s.Classe), TSheetCell::OfNumber(s.Previsto),
                                  TSheetCell::OfText(g.Codigo), TSheetCell::OfText(g.Nome),   TSheetCell::OfText(g.Proporcao),
                                  TSheetCell::OfText(g.Configuracao)};
      // An empty cell means that the rule loads nothing, which stays distinct from a quantity of
      // 0.
      row.push_back(g.Quantidade ? TSheetCell::OfNumber(*g.Quantidade) : TSheetCell::OfText(""));
      t.Rows.push_back(std::move(row));
    }
  return t;
}

namespace {

std::string Field(const std::string& text, char separator) {
  if (text.find_first_of(std::string{separator, '"', '\r', '\n'}) == std::string::npos) return text;
  std::string quoted = "\"";
  for (char c : text) {
    // A quote inside the text is doubled: a"b becomes "a""b".
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

}  // namespace

std::string CsvText(const TSheetTable& table) {
  const char separator = FormatSettings().DecimalSeparator == ',' ? ';' : ',';
  std::string out = "\xEF\xBB\xBF";
  const auto line = [&](const std::vector<std::string>& cells) {
    for (std::size_t i = 0; i < cells.size(); ++i) {
      if (i) out += separator;
      out += Field(cells[i], separator);
    }
    out += "\r\n";
  };
  line(table.Header);
  for (const auto& row : table.Rows) {
    std::vector<std::string> cells;
    for (const TSheetCell& c : row) cells.push_back(c.IsNumber ? FloatToStr(c.Number) : c.Text);
    line(cells);
  }
  return out;
}

}  // namespace mac::planner

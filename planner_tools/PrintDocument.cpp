/*
 * Renders a loading list for printing, either as an HTML section or as a complete PDF file built
 * in memory. Both take the heading, the service titles and the quantities from the same helpers,
 * so they show the same wording. For the PDF, TextLines first lays the list out as fixed-width
 * lines, which are cut into pages, wrapped in numbered objects and finally indexed by byte offset.
 */
#include "planner_tools/PrintDocument.h"

#include <cstdio>
#include <vector>

#include "platform/text/Convert.h"
#include "platform/text/HtmlText.h"
#include "platform/text/Utf8.h"

namespace mac::planner {

namespace {

// The test is for presence, not value: a loaded 0 prints as "0", and only a rule that loads
// nothing prints "-".
std::string QuantityText(const LoadingLine& g) { return g.Quantidade ? FloatToStr(*g.Quantidade) : "-"; }

std::string Header(const LoadingList& l) {
  return "Vôo " + l.Cia + " " + l.Voo + "   Data " + l.Data + "   Trecho " + l.Trecho + "   Filial " + l.Filial +
         (l.NomeFilial.empty() ? "" : " " + l.NomeFilial);
}

std::string ServiceTitle(const LoadingService& s) {
  return "Serviço " + s.Codigo + " " + s.Nome + " (" + s.Classe + ") - " + FloatToStr(s.Previsto) +
         " passageiros previstos";
}

// Cut or padded to `width` letters, so that the columns of the text pages line up.
std::string Column(const std::string& text, std::size_t width, bool right = false) {
  // Lengths are counted in letters, not bytes: "Código" has 6 letters in 7 bytes and gets 6 spaces
  // at width 12. The cut comes first, so the unsigned subtraction below cannot wrap.
  std::string cut = Utf8Length(text) > width ? Utf8Substr(text, 0, width) : text;
  const std::string pad(width - Utf8Length(cut), ' ');
  return right ? pad + cut : cut + pad;
}

std::vector<std::string> TextLines(const LoadingList& l) {
  std::vector<std::string> lines{LoadingListTitle(l), Header(l), ""};
  // A service takes three lines (title, column heads, blank) plus one for each subgroup.
  for (const LoadingService& s : l.Servicos) {
    lines.push_back(ServiceTitle(s));
    lines.push_back("  " + Column("Código", 12) + Column("Descrição", 32) + Column("Proporção", 16) +
                    Column("Configuração", 13) + Column("Quantidade", 10, true));
    for (const LoadingLine& g : s.Linhas)
      lines.push_back("  " + Column(g.Codigo, 12) + Column(g.Nome, 32) + Column(g.Proporcao, 16) +
                      Column(g.Configuracao, 13) + Column(QuantityText(g), 10, true));
    lines.push_back("");
  }
  return lines;
}

// A PDF string of WinAnsi bytes; letters beyond Latin-1 become '?'.
std::string PdfString(const std::string& utf8) {
  std::string out = "(";
  for (char32_t cp : Utf8Decode(utf8)) {
    // Each letter becomes one byte, as the font's encoding expects: "ô" is U+00F4 and is written
    // as F4.
    const char c = cp < 0x100 ? static_cast<char>(cp) : '?';
    // Parentheses delimit a PDF string and the backslash escapes, so all three need a backslash
    // before them.
    if (c == '(' || c == ')' || c == '\\') out += '\\';
    out += c;
  }
  return out + ")";
}

}  // namespace

std::string LoadingListTitle(const LoadingList& l) {
  return "Lista de carregamento " + l.Cia + " " + l.Voo + " " + l.Trecho + " " + l.Data;
}

std::string LoadingListHtml(const LoadingList& l) {
  std::string h = "<section class=\"loading-list\">";
  h += "<h1>Lista de carregamento</h1><p>" + HtmlEscaped(Header(l)) + "</p>";
  for (const LoadingService& s : l.Servicos) {
    h += "<h2>" + HtmlEscaped(ServiceTitle(s)) + "</h2><table><tr><th>Código</th><th>Descrição</th><th>Proporção</th>"
         "<th>Configuração</th><th>Quantidade</th></tr>";
    for (const LoadingLine& g : s.Linhas)
      h += "<tr><td>" + HtmlEscaped(g.Codigo) + "</td><td>" + HtmlEscaped(g.Nome) + "</td><td>" + HtmlEscaped(g.Proporcao) + "</td><td>" +
           HtmlEscaped(g.Configuracao) + "</td><td class=\"n\">" + HtmlEscaped(QuantityText(g)) + "</td></tr>";
    h += "</table>";
  }
  return h + "</section>";
}

std::string LoadingListPdf(const LoadingList& l) {
  // Lines are 11 points apart from 806 down, so the 64th sits at 806 - 63 x 11 = 113, still on the
  // page. A higher count or wider spacing must keep this above 0.
  constexpr std::size_t kLinesPerPage = 64;
  // There are at least the title, the header and a blank line, so even a list without services
  // gives one page.
  const std::vector<std::string> lines = TextLines(l);
  std::vector<std::string> pages;
  for (std::size_t first = 0; first < lines.size(); first += kLinesPerPage) {
    std::string content = "BT /F1 9 Tf 11 TL 36 806 Td\n";
    for (std::size_t i = first; i < lines.size() && i < first + kLinesPerPage; ++i)
      content += PdfString(lines[i]) + " Tj T*\n";
    pages.push_back(content + "ET\n");
  }
  // Objects: 1 catalog, 2 page tree, 3 font, then a page and its content for each page.
  std::vector<std::string> objects{"<< /Type /Catalog /Pages 2 0 R >>", "",
                                   "<< /Type /Font /Subtype /Type1 /BaseFont /Courier /Encoding /WinAnsiEncoding >>"};
  std::string kids;
  for (std::size_t p = 0; p < pages.size(); ++p) {
    // Object numbers are the index plus one, so the first page is object 4 and its content 5, the
    // next pair 6 and 7.
    const std::size_t page = objects.size() + 1;
    kids += std::to_string(page) + " 0 R ";
    objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 3 0 R >> >> "
                      "/Contents " + std::to_string(page + 1) + " 0 R >>");
    objects.push_back("<< /Length " + std::to_string(pages[p].size()) + " >>\nstream\n" + pages[p] + "endstream");
  }
  // Filled in only now, when the page numbers and their count are known.
  objects[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages.size()) + " >>";
  std::string pdf = "%PDF-1.4\n";
  std::vector<std::size_t> offsets;
  for (std::size_t i = 0; i < objects.size(); ++i) {
    // The offset is taken before the object is appended, because the table must point at its first
    // byte.
    offsets.push_back(pdf.size());
    pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  const std::size_t xref = pdf.size();
  pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
  for (std::size_t offset : offsets) {
    char entry[24];
    // An entry must be exactly 20 bytes, including the space before the line feed, since readers
    // find entries by multiplying.
    std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
    pdf += entry;
  }
  return pdf + "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
         std::to_string(xref) + "\n%%EOF\n";
}

}  // namespace mac::planner

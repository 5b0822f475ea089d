/*
 * Delivers the loading list of MAC03000's current service as a file, a browser download or a
 * print. The caller's choice of export or print travels in Destino, which FormCreate reads to set
 * the title and the formats offered. On OK the list is read and turned into bytes in the chosen
 * format, then handed to the host's download handler or written to the typed path. Printing skips
 * the dialog when the host has a print handler.
 */
#include "planner_tools/Cli_Mac03005.h"

#include <filesystem>
#include <fstream>

#include "checklist/Cli_Mac03000.h"
#include "host/MensErro.h"
#include "host/XlsxTable.h"
#include "planner_tools/ExportTable.h"
#include "planner_tools/LoadingList.h"
#include "planner_tools/PrintDocument.h"
#include "planner_tools/ShowDialog.h"
#include "platform/text/Convert.h"
#include "platform/text/Utf8.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Documents.h"

namespace mac {

TfrmGravaLista* frmGravaLista = nullptr;

namespace Cli_Mac03005 {
bool boStCriado = false;
TListaDestino Destino = TListaDestino::Exportar;
}  // namespace Cli_Mac03005

// Destino must be set before the dialog is shown, since FormCreate already depends on it.
void CriaGravaLista(TListaDestino destino) {
  Cli_Mac03005::Destino = destino;
  planner::ShowModalOnce(frmGravaLista, Cli_Mac03005::boStCriado);
}

// With a print handler the list goes out as HTML and no dialog opens. Without one the user gets
// the dialog, with PDF as its one format.
void ImprimeLista() {
  if (const auto& print = DocumentHandlers().Print) {
    const planner::LoadingList list = planner::ReadLoadingList(*frmManCheckListAb);
    print(planner::LoadingListTitle(list), planner::LoadingListHtml(list));
    return;
  }
  CriaGravaLista(TListaDestino::Imprimir);
}

namespace {

// Expects the lower-case extension with its dot, as Extensao gives it; anything but the two tested
// here counts as PDF, the same fallback sbtConfirmaClick uses for the bytes.
const char* MediaType(const std::string& extension) {
  if (extension == ".csv") return "text/csv; charset=utf-8";
  if (extension == ".xlsx") return "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet";
  return "application/pdf";
}

}  // namespace

void TfrmGravaLista::FormCreate(TObject* Sender) {
  TfrmRotiGeral::FormCreate(Sender);
  const bool exportar = Cli_Mac03005::Destino == TListaDestino::Exportar;
  SetCaption(exportar ? "Exportar" : "Imprimir");
  cbbFormato->Items().Assign(exportar ? std::vector<std::string>{"CSV", "XLSX"} : std::vector<std::string>{"PDF"});
  cbbFormato->SetItemIndex(0);
  if (NoNavegador()) {
    edtArquivo->SetEnabled(false);
    lblAviso->SetCaption(msgPadrao->Msg("baixado"));
  }
  // Called directly so that a file name is proposed at opening, without relying on SetItemIndex to
  // raise the change event.
  cbbFormatoChange(this);
}

void TfrmGravaLista::FormClose(TObject* Sender, TCloseAction& Action) {
  TfrmRotiGeral::FormClose(Sender, Action);
  Cli_Mac03005::boStCriado = false;
}

// True only for an export with a download handler present; a print that reaches this dialog still
// writes to a path.
bool TfrmGravaLista::NoNavegador() const {
  return Cli_Mac03005::Destino == TListaDestino::Exportar && static_cast<bool>(DocumentHandlers().Download);
}

std::string TfrmGravaLista::Extensao() const { return "." + LowerCase(cbbFormato->Text()); }

// The file's name follows the format; a folder the user chose stays.
void TfrmGravaLista::cbbFormatoChange(TObject*) {
  // The name needs only the heading data, so the rows are left empty and the full list is not read
  // at each change of format.
  const planner::LoadingList header{frmManCheckListAb->medFilial->Text(), "",
                                    FormatDateTime("dd/mm/yyyy", frmManCheckListAb->cdsServicoDTVOO->AsDateTime()),
                                    frmManCheckListAb->medCia->Text(), frmManCheckListAb->cdsServicoNRVOO->AsString(),
                                    frmManCheckListAb->cbbTrecho->Text(), {}};
  const std::filesystem::path typed(edtArquivo->Text());
  // With "listas/a.csv" typed, the folder "listas" is kept and "a.csv" is replaced by the proposed
  // name, even if the user wrote it. An empty field gives the current folder.
  const std::filesystem::path folder = typed.empty() ? std::filesystem::current_path() : typed.parent_path();
  edtArquivo->SetText((folder / (planner::LoadingListFileName(header) + Extensao())).string());
}

void TfrmGravaLista::sbtConfirmaClick(TObject*) {
  const std::string path = Trim(edtArquivo->Text());
  // A download needs no path, and its field is disabled, so the check applies to writing on disk
  // alone.
  if (!NoNavegador() && path.empty()) {
    edtArquivo->SetFocus();
    MensErro(msgPadrao->Msg("arq_dev"), true);
  }
  const planner::LoadingList list = planner::ReadLoadingList(*frmManCheckListAb);
  const std::string extension = Extensao();
  // The whole content is built before the file is opened, so a failure while building it leaves an
  // existing file as it was.
  const std::string bytes = extension == ".csv"    ? planner::CsvText(planner::LoadingTable(list))
                            : extension == ".xlsx" ? XlsxBytes(planner::LoadingTable(list))
                                                   : planner::LoadingListPdf(list);
  if (NoNavegador()) {
    DocumentHandlers().Download(planner::LoadingListFileName(list) + extension, MediaType(extension), bytes);
    Close();
    return;
  }
  // Binary mode stops line-end translation, which would damage XLSX and PDF bytes. An existing
  // file is overwritten without a question.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the last bytes, so the test has to come after it: a full disk may show only
  // here. The same test also catches a failed open or write, because the stream keeps its error
  // state.
  out.close();
  if (!out) {
    edtArquivo->SetFocus();
    MensErro("Não foi possível gravar o arquivo " + path + ".", true);
  }
  ShowMessage("Arquivo gravado: " + path);
  Close();
}

}  // namespace mac

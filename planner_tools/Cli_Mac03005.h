#pragma once
// Unit Cli_Mac03005: the loading list of MAC03000's leg to a file, MAC03005, opened modally
// from the menu "Operação": "Exportar" (CSV in the user's locale, or XLSX) and, where the front
// end prints nothing itself, "Imprimir" (a PDF file). The user names the file; in the browser
// the file is downloaded instead, and "Imprimir" opens the browser's print view without this
// dialog.
#include "host/FrmRotiGeral.h"
#include "platform/ui/StdCtrls.h"

namespace mac {

enum class TListaDestino { Exportar, Imprimir };

class TfrmGravaLista : public TfrmRotiGeral {
public:
  explicit TfrmGravaLista(TComponent* owner);

  TLabel* lblFormato;
  TComboBox* cbbFormato;
  TLabel* lblArquivo;
  TEdit* edtArquivo;
  TLabel* lblAviso;

  void FormCreate(TObject* Sender) override;
  void FormClose(TObject* Sender, TCloseAction& Action) override;
  void cbbFormatoChange(TObject* Sender);
  void sbtConfirmaClick(TObject* Sender);

private:
  void CreateComponents();
  std::string Extensao() const;
  bool NoNavegador() const;
};

extern TfrmGravaLista* frmGravaLista;

namespace Cli_Mac03005 {
extern bool boStCriado;
// What the next opening is for.
extern TListaDestino Destino;
}  // namespace Cli_Mac03005

void CriaGravaLista(TListaDestino destino);
// "Imprimir": the browser's print view of the list where the front end has one, else the dialog
// for a PDF file.
void ImprimeLista();

}  // namespace mac

/*
 * Answers each request to set up a printer with a message, leaving copies and orientation
 * unchanged.
 */
#include "host/PrinterSetupDialog.h"

#include "platform/ui/Dialogs.h"

namespace mac {

bool TPrinterSetupDialog::Execute() {
  MessageDlg("Nenhuma impressora configurada.", mtInformation, {mbOK});
  return false;
}

}  // namespace mac

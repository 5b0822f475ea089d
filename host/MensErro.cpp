/*
 * Shows the box first, so the abort follows the user's answer.
 */
#include "host/MensErro.h"

#include "platform/core/Exceptions.h"
#include "platform/ui/Dialogs.h"

namespace mac {

void MensErro(const std::string& text, bool abort) {
  MessageDlg(text, mtError, {mbOK});
  if (abort) Abort();
}

}  // namespace mac

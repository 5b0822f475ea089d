/*
 * Looks texts up by a linear scan of the rows; ShowMsg passes the result to the dialog.
 */
#include "host/Messages.h"

#include "platform/text/Utf8.h"

namespace mac {

std::string TMessages::Msg(std::string_view key) const {
  for (const std::string& row : items_) {
    const auto bar = row.find('|');
    // A row without a bar has no key and is skipped. Only the first bar separates: "A|b|c" gives
    // "b|c".
    if (bar == std::string::npos) continue;
    if (SameText(std::string_view(row).substr(0, bar), key)) return row.substr(bar + 1);
  }
  return std::string(key);
}

TModalResult TMessages::ShowMsg(std::string_view key, TMsgDlgType type, TMsgDlgButtons buttons,
                                int helpContext) const {
  return MessageDlg(Msg(key), type, buttons, helpContext);
}

}  // namespace mac

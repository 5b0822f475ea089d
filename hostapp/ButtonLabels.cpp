/*
 * Chooses the Portuguese captions of message box buttons, the marks of navigator buttons and the
 * text of tool buttons.
 */
#include "hostapp/ButtonLabels.h"

#include "host/BtnPesquisa.h"
#include "platform/ui/Menus.h"

namespace mac::hostapp {

namespace {

const char* const kLookupMark = "\xE2\x80\xA6";  // …

}  // namespace

const char* ButtonCaption(TMsgDlgBtn b) {
  switch (b) {
    case mbYes: return "Sim";
    case mbNo: return "Não";
    case mbOK: return "OK";
    case mbCancel: return "Cancelar";
    case mbAbort: return "Abortar";
    case mbRetry: return "Repetir";
    case mbIgnore: return "Ignorar";
    case mbAll: return "Todos";
    case mbNoToAll: return "Não para todos";
    case mbYesToAll: return "Sim para todos";
    case mbHelp: return "Ajuda";
  }
  return "";
}

const char* NavigatorMark(TNavigateBtn b) {
  // Indexed by the enum's value, so the order here must follow TNavigateBtn.
  static const char* const kMarks[] = {"|<", "<", ">", ">|", "+", "-", "^", "\xE2\x9C\x93", "\xE2\x9C\x97", "\xE2\x86\xBB"};
  return kMarks[static_cast<int>(b)];
}

std::string ToolButtonText(const TSpeedButton& button) {
  if (!button.Caption().empty()) return StripHotKey(button.Caption());
  return button.Hint();
}

std::string ToolButtonLabel(const TSpeedButton& button) {
  // Tested before the text is asked for: a lookup button without a caption shows the mark even
  // when it has a hint, which ToolButtonText would return.
  if (button.Caption().empty() && dynamic_cast<const TBtnPesquisa*>(&button)) return kLookupMark;
  return ToolButtonText(button);
}

}  // namespace mac::hostapp

#pragma once
// The words and marks the buttons show, the same on every device.
#include <string>

#include "platform/ui/DBCtrls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/StdCtrls.h"

namespace mac::hostapp {

// A message box button: "Sim", "Não", "OK", "Cancelar", ...
const char* ButtonCaption(TMsgDlgBtn b);
// A navigator button's mark, in TNavigateBtn order ("|<", "<", ">", ">|", "+", ...).
const char* NavigatorMark(TNavigateBtn b);
// The text a tool button shows: its caption without the hot-key mark, else its hint.
std::string ToolButtonText(const TSpeedButton& button);
// The label a tool button is drawn with: its text, else (a lookup button without a caption)
// the lookup mark.
std::string ToolButtonLabel(const TSpeedButton& button);

}  // namespace mac::hostapp

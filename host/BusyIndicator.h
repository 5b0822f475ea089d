#pragma once
// The host's busy indicator, shown over the main window around remote calls.
namespace mac {

class TForm;

// Kinds: 0 around remote reads, 1 around remote applies and the verify command.
inline constexpr int kBusyRead = 0;
inline constexpr int kBusyApply = 1;

// Shows the indicator through the dialog service; always paired with DeactiveShowAvi.
void ActiveShowAvi(TForm* mainWindow, int kind);
void DeactiveShowAvi();

}  // namespace mac

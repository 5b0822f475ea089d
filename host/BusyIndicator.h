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

// Shows the indicator over the application's main window for the guard's life: hidden once
// however the scope ends, or earlier by Hide.
class BusyGuard {
public:
  explicit BusyGuard(int kind);
  ~BusyGuard() { Hide(); }
  BusyGuard(const BusyGuard&) = delete;
  BusyGuard& operator=(const BusyGuard&) = delete;
  void Hide();

private:
  bool shown_ = true;
};

}  // namespace mac

#include "hostapp/tui/TerminalFrontEnd.h"

#include "host/BtnPesquisa.h"
#include "hostapp/HostSession.h"
#include "hostapp/tui/StatusLine.h"
#include "hostapp/tui/Terminal.h"
#include "hostapp/tui/TerminalDialogs.h"
#include "platform/text/Utf8.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/StdCtrls.h"

namespace mac::hostapp::tui {

namespace {

constexpr Word kCloseWindowKey = 'W';
constexpr Word kLeaveKey = 'Q';

bool Plain(const TKeyStroke& s) { return s.Shift.Empty(); }
bool CtrlOnly(const TKeyStroke& s, Word key) { return s.Key == key && s.Shift == TShiftState{ssCtrl}; }

// The showing tool button of the form whose label starts with that letter.
TSpeedButton* ToolButtonFor(TWinControl& parent, char32_t letter) {
  for (TControl* c : parent.Controls()) {
    if (!c->Visible()) continue;
    if (auto* button = dynamic_cast<TSpeedButton*>(c)) {
      if (dynamic_cast<TBtnPesquisa*>(button) || !button->Showing()) continue;
      const std::vector<char32_t> label = Utf8Decode(FormPainter::ToolButtonLabel(*button));
      if (!label.empty() && LowerChar(label.front()) == letter) return button;
    } else if (auto* win = dynamic_cast<TWinControl*>(c)) {
      if (TSpeedButton* found = ToolButtonFor(*win, letter)) return found;
    }
  }
  return nullptr;
}

// Resets the application's hooks into the terminal however the run ends.
struct ServiceScope {
  ServiceScope(TDialogService* dialogs, TEventSource* source) {
    SetDialogService(dialogs);
    Application().SetEventSource(source);
  }
  ~ServiceScope() {
    Application().SetEventSource(nullptr);
    SetDialogService(nullptr);
  }
  ServiceScope(const ServiceScope&) = delete;
  ServiceScope& operator=(const ServiceScope&) = delete;
};

}  // namespace

std::string KeysHelpText() {
  return "Tab / Shift+Tab: próximo / campo anterior\n"
         "F2: pesquisa (campos com botão de pesquisa)\n"
         "F5: verificar   F9 ou Ctrl+Enter: proporção variável\n"
         "Enter: edita / grava a célula   Esc: cancela\n"
         "Insert: inclui   Ctrl+Delete: exclui a linha\n"
         "Alt+\xE2\x86\x93 ou F4: abre a lista   \xE2\x86\x91\xE2\x86\x93 PgUp PgDn Home End\n"
         "Ctrl+Tab ou \xE2\x86\x90\xE2\x86\x92 nas abas: troca a página\n"
         "F10: menu   Alt+letra: menu ou botão da barra\n"
         "Ctrl+W: fecha a janela   Ctrl+Q: sai\n"
         "Onde o terminal não as envia:\n" + FallbackKeysText();
}

TerminalFrontEnd::TerminalFrontEnd() = default;
TerminalFrontEnd::~TerminalFrontEnd() = default;

int TerminalFrontEnd::Run(HostSession& session) {
  terminal_ = std::make_unique<Terminal>();
  TerminalDialogs dialogs(*this);
  {
    ServiceScope scope(&dialogs, this);
    TApplication& app = Application();
    app.Run();
    // Leaving the host closes the screens (their close handlers may still ask something).
    session.Leave();
  }
  terminal_.reset();
  return 0;
}

void TerminalFrontEnd::PushOverlay(std::function<void(CellBuffer&)> paint) { overlays_.push_back(std::move(paint)); }

void TerminalFrontEnd::PopOverlay() {
  if (!overlays_.empty()) overlays_.pop_back();
}

void TerminalFrontEnd::Redraw() {
  if (!terminal_) return;
  CellBuffer buffer(terminal_->Cols(), terminal_->Rows());
  // The application's main form, which is gone once the host has left.
  const TForm* mainWindow = Application().MainForm();
  const TForm* active = Application().ActiveForm();
  // Under a modal form the menus cannot be reached.
  menu_.SetMenus(active && !active->Modal() ? BarMenus(mainWindow) : std::vector<TMenuItem*>{});
  const TForm* screen = active == mainWindow ? nullptr : active;
  const std::string status = menu_.IsOpen() ? MenuStatusText() : StatusText(screen, screen ? screen->ActiveControl() : nullptr);
  lastPaint_ = PaintDesktop(buffer, mainWindow, menu_, status);
  for (const auto& overlay : overlays_) overlay(buffer);
  CaretPosition caret = lastPaint_.Caret;
  if (!overlays_.empty()) caret.Shown = false;
  terminal_->Draw(buffer, caret);
}

std::optional<TerminalInput> TerminalFrontEnd::ReadInput() {
  while (true) {
    std::optional<TerminalInput> in = terminal_->Read();
    if (!in) return in;
    if (in->Kind == InputKind::Resize) {
      Redraw();
      continue;
    }
    if (in->Kind != InputKind::None) return in;
  }
}

bool TerminalFrontEnd::Pump() {
  if (Application().Terminated()) return false;
  Redraw();
  const std::optional<TerminalInput> in = ReadInput();
  if (!in) return false;
  Handle(*in);
  return !Application().Terminated();
}

void TerminalFrontEnd::ShowKeys() { MessageDlg(KeysHelpText(), mtInformation, {mbOK}); }

bool TerminalFrontEnd::HandleFrontEndKey(const TKeyStroke& stroke) {
  TForm* active = Application().ActiveForm();
  auto* mainWindow = dynamic_cast<TfrmPrincipal*>(Application().MainForm());
  if (stroke.Key == VK_F1 && Plain(stroke)) {
    Application().RunEvent([this] { ShowKeys(); });
    return true;
  }
  if (stroke.Key == VK_F10 && Plain(stroke)) {
    if (!menu_.Menus().empty()) menu_.Open(0);
    return true;
  }
  if (CtrlOnly(stroke, kLeaveKey)) {
    if (mainWindow) Application().ClickMenuItem(mainWindow->mnuSair);
    return true;
  }
  if (CtrlOnly(stroke, kCloseWindowKey)) {
    if (active && active != mainWindow) Application().RunEvent([active] { active->Close(); });
    return true;
  }
  if (stroke.Shift == TShiftState{ssAlt} && stroke.Key < 128 && IsLetter(static_cast<char32_t>(stroke.Key))) {
    const char32_t letter = LowerChar(static_cast<char32_t>(stroke.Key));
    if (const int menu = menu_.FindMenu(letter); menu >= 0) {
      menu_.Open(menu);
      return true;
    }
    if (active && active != mainWindow)
      if (TSpeedButton* button = ToolButtonFor(*active, letter)) {
        if (button->Enabled()) Application().ClickControl(button);
        return true;
      }
    return false;
  }
  if (stroke.Key == VK_F2 && Plain(stroke) && active) {
    // F2 in an edit that a lookup button serves presses that button.
    if (TBtnPesquisa* lookup = TBtnPesquisa::ForEdit(active->ActiveControl())) {
      Application().ClickControl(lookup);
      return true;
    }
  }
  return false;
}

void TerminalFrontEnd::Handle(const TerminalInput& in) {
  if (in.Kind == InputKind::Mouse) {
    HandleClick();
    return;
  }
  if (menu_.IsOpen()) {
    if (TMenuItem* item = menu_.HandleKey(in)) Application().ClickMenuItem(item);
    return;
  }
  if (in.Kind == InputKind::Char) {
    Application().SendChar(in.Ch);
    return;
  }
  if (in.Kind != InputKind::Key || HandleFrontEndKey(in.Stroke)) return;
  Application().SendKey(in.Stroke.Key, in.Stroke.Shift);
}

void TerminalFrontEnd::HandleClick() {
  const std::optional<MouseClick> click = terminal_->LastClick();
  if (!click) return;
  const ClickTarget target = FindClickTarget(lastPaint_, click->Col, click->Row);
  if (target.Menu >= 0) {
    if (menu_.IsOpen() && menu_.OpenMenu() == target.Menu)
      menu_.Close();
    else
      menu_.Open(target.Menu);
    return;
  }
  menu_.Close();
  if (!target.Target) return;
  TControl* c = target.Target->Control;
  if (!Application().AcceptsInput(c->ParentForm())) return;
  if (target.Target->Page) {
    static_cast<TPageControl*>(c)->UserSelectPage(target.Target->Page);
  } else if (target.Target->NavButton >= 0) {
    static_cast<TDBNavigator*>(c)->UserClick(static_cast<TNavigateBtn>(target.Target->NavButton));
  } else if (auto* grid = dynamic_cast<TDBGrid*>(c)) {
    Application().UserFocus(grid);
  } else {
    Application().ClickControl(c);
  }
}

}  // namespace mac::hostapp::tui

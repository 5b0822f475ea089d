#include "hostapp/tui/TerminalFrontEnd.h"

#include "hostapp/HostSession.h"
#include "hostapp/tui/StatusLine.h"
#include "hostapp/tui/Terminal.h"
#include "hostapp/tui/TerminalDialogs.h"
#include "platform/text/Utf8.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/StdCtrls.h"

namespace mac::hostapp::tui {

namespace {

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

TerminalFrontEnd::TerminalFrontEnd()
    : input_(FrontEndKeys{[] { MessageDlg(KeysHelpText(), mtInformation, {mbOK}); },
                          [this] {
                            if (!menu_.Menus().empty()) menu_.Open(0);
                          },
                          [this](char32_t letter) { return OpenMenu(letter); }}) {}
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

bool TerminalFrontEnd::OpenMenu(char32_t letter) {
  const int menu = menu_.FindMenu(letter);
  if (menu < 0) return false;
  menu_.Open(menu);
  return true;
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
  if (in.Kind == InputKind::Char)
    input_.Char(in.Ch);
  else if (in.Kind == InputKind::Key)
    input_.Key(in.Stroke);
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

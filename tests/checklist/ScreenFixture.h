#pragma once
// A host around the module for screen tests: the real application server in-process over a
// fresh SQLite database, the host's local branch table in a temporary SQLite file, the host
// context pointing at that server, a main window, and the headless dialog service whose
// queues answer message boxes and lookups. The module is opened through IniProc, as the host
// opens it, and the screens are driven as a user drives them: focus moves, typing, keys,
// clicks. Components are found by name on the open forms.
//
//   ScreenFixture fx({.ServerSql = kCheckListFixture});
//   fx.OpenModule();
//   fx.Focus("medCia");
//   fx.Type("azl");
//   EXPECT_EQ(fx.Find<TMaskEdit>("medCia").Text(), "AZL");
//   EXPECT_EQ(fx.Server().CallsOf("GetCompanhia").size(), 1u);
//
// Modal dialogs: ShowModal runs the application's event loop, which pulls the steps queued
// with WhileModal, one input event each; once they run out the loop cancels the dialog.
#include <deque>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/Harvesk.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"
#include "tests/support/CheckListFixture.h"
#include "tests/support/TestServer.h"

namespace mac::testing {

struct Branch {
  std::string Code;
  std::string Name;
};

// The host context of a user working in that branch (fixed by the host or not).
inline HostContext BranchContext(std::string code, std::string name, bool fixed = false) {
  HostContext context;
  context.branch = std::move(code);
  context.branch_name = std::move(name);
  context.branch_fixed = fixed;
  return context;
}

struct ScreenFixtureOptions {
  std::string ServerSql;  // the server's fixture, after the schema
  // The local FILIAL table: 0001 and 0002 have flights in kCheckListFixture, 0003 has none.
  std::vector<Branch> Branches = {{"0001", "Cozinha Guarulhos"},
                                  {"0002", "Cozinha Galeão"},
                                  {"0003", "Cozinha Confins"}};
  // The host context; the server's host and port are filled in by the fixture.
  HostContext Context = BranchContext("0001", "Cozinha Guarulhos");
};

// The message boxes and reported exceptions a test saw, and the busy indicator's calls.
struct DialogTrace {
  std::vector<std::string> Messages;  // message box texts and reported exceptions, in order
  std::vector<std::string> Errors;    // the reported exceptions only
  std::vector<int> Busy;              // kind of each BusyOn; -1 for each BusyOff
};

class ScreenFixture {
public:
  explicit ScreenFixture(ScreenFixtureOptions options = {});
  ~ScreenFixture();
  ScreenFixture(const ScreenFixture&) = delete;
  ScreenFixture& operator=(const ScreenFixture&) = delete;

  TestServer& Server() { return *server_; }
  THeadlessDialogs& Dialogs() { return dialogs_; }
  TForm& MainWindow() { return *mainWindow_; }

  // The host's menu item: IniProc as one input event. Returns MAC03000, or null when no
  // such form is open afterwards.
  TForm* OpenModule();
  // The open form of that name (frmManCheckListAb, frmPropSGProd), or null.
  static TForm* FormNamed(std::string_view name);
  // Number of open forms of that name.
  static int CountForms(std::string_view name);

  // The component of that name, looked up in the active form first, then in the other open
  // forms; raises std::logic_error when there is none of that type.
  template <typename T>
  T& Find(std::string_view name) const {
    if (auto* t = dynamic_cast<T*>(FindComponent(name))) return *t;
    throw std::logic_error("no component " + std::string(name) + " of the expected type");
  }
  static TComponent* FindComponent(std::string_view name);

  // User input; each is one input event, reported by the application when it raises. They
  // return what the platform's entry points return (false: not delivered, or it raised).
  bool Focus(std::string_view control);
  bool Type(std::string_view text);
  bool Key(Word key, TShiftState shift = {});
  bool Tab() { return Key(VK_TAB); }
  bool BackTab() { return Key(VK_TAB, {ssShift}); }
  bool Click(std::string_view control);
  bool ClickMenu(std::string_view item);
  // Picks an item of a combo box (or the open pick list of a grid cell) by its text.
  bool Choose(std::string_view combo, const std::string& item);
  // A click on the cell of a grid (record numbered from 1) showing that field.
  bool SelectCell(std::string_view grid, std::string_view field, int recNo);
  // A click on the ellipsis button of the grid's current cell.
  bool ClickEllipsis(std::string_view grid);
  // Picks a page's tab.
  bool PickPage(std::string_view page);
  // Presses a button of a navigator.
  bool Navigate(std::string_view navigator, TNavigateBtn button);
  // Closes the form as its close command does (one input event).
  bool CloseForm(TForm& form);

  // A key (or a character) typed into a grid that has the focus, and whether it is still
  // there once the grid's key event has run: what the grid's own handling then receives.
  bool KeyReachesGrid(std::string_view grid, Word key, TShiftState shift = {});
  bool CharReachesGrid(std::string_view grid, char32_t ch);

  // Answers for the next message box / lookup pick list.
  void Answer(TModalResult r) { dialogs_.QueueAnswer(r); }
  void PickRow(int row) { dialogs_.QueuePick(row); }
  void CancelPick() { dialogs_.QueuePick(std::nullopt); }

  // Runs as one input event while a modal form is open; steps run in the order queued.
  void WhileModal(std::function<void()> step) { steps_.push_back(std::move(step)); }
  // Queues the steps, then runs `open`, which shows a modal form; returns how many of the steps
  // ran before the form closed (all of them, unless it closed or never opened early).
  std::size_t RunWhileModal(std::vector<std::function<void()>> steps, const std::function<void()>& open);

  // What the dialog service saw since the previous call (and since the fixture began).
  DialogTrace TakeTrace();

  // Fills the filter with branch, date, airline, flight and leg as a user types them, tabbing
  // from field to field, then clicks into the service grid, which leaves the strip and reads
  // the services. Returns whether the services were loaded.
  bool LoadServices(const std::string& branch, const std::string& date, const std::string& airline,
                    const std::string& flight, const std::string& leg);
  // LoadServices for AZL 4510 "GRU-GIG" of kCheckListFixture, then page "Sub-Grupo".
  bool OpenSubGroups();

private:
  class StepSource : public TEventSource {
  public:
    explicit StepSource(std::deque<std::function<void()>>& steps) : steps_(steps) {}
    bool Pump() override;

  private:
    std::deque<std::function<void()>>& steps_;
  };

  void CreateLocalDatabase(const std::vector<Branch>& branches);

  std::unique_ptr<TestServer> server_;
  std::string localDir_;
  THeadlessDialogs dialogs_;
  std::size_t traced_ = 0;
  std::deque<std::function<void()>> steps_;
  StepSource source_{steps_};
  TForm* mainWindow_ = nullptr;
};

}  // namespace mac::testing

/*
 * Runs the module's screen inside a small host for the tests: a test server, a temporary local
 * database, a main window, and recorded dialogs in place of real ones. The constructor sets up
 * this process-wide state and the destructor takes it down, so one fixture must be gone before the
 * next is built. User actions are passed to the application as events on components found by name,
 * and queued steps run when the application asks its event source for more. Dialogs, errors and
 * busy indicators collect in dialogs_, from which TakeTrace hands out what is new.
 */
#include "tests/checklist/ScreenFixture.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>

#include "host/DBGeral.h"
#include "module/IniProc.h"
#include "platform/text/Utf8.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"

namespace mac::testing {

namespace {

// The host's main window: the parent of the module's child screens.
class THostMainWindow : public TForm {
public:
  // The module's screen is an MDI child, so the main window has to be an MDI form.
  explicit THostMainWindow(TComponent* owner) : TForm(owner) {
    SetName("frmPrincipal");
    SetCaption("Planejamento de Bordo");
    SetFormStyle(fsMDIForm);
    SetBounds(0, 0, 1024, 768);
  }
};

// mkdtemp replaces the six X characters in the string's own buffer, so pattern holds the real path
// once it returns.
std::string MakeTempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "mac-screen-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary directory");
  return pattern;
}

// SQLite allocates the error text, so it is copied into message and released before the throw. It
// may be null, hence the fallback text.
void Exec(sqlite3* db, const std::string& sql) {
  char* error = nullptr;
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
    std::string message = error ? error : "unknown error";
    sqlite3_free(error);
    throw std::runtime_error("local database: " + message);
  }
}

}  // namespace

// Runs one queued step per call and returns false once none is left. The step leaves the queue
// before it runs, so a step that itself causes pumping, for example by opening a dialog, does not
// run again.
bool ScreenFixture::StepSource::Pump() {
  if (steps_.empty()) return false;
  std::function<void()> step = std::move(steps_.front());
  steps_.pop_front();
  step();
  return true;
}

// The server is started first because its host and port go into the context, replacing any the
// options carry. Context, dialogs and event source are in place before the first form is created.
ScreenFixture::ScreenFixture(ScreenFixtureOptions options)
    : server_(std::make_unique<TestServer>(options.ServerSql)), localDir_(MakeTempDir()) {
  CreateLocalDatabase(options.Branches);
  HostContext context = options.Context;
  context.server_host = server_->Host();
  context.server_port = server_->Port();
  SetHostContext(context);
  SetDialogService(&dialogs_);
  Application().SetEventSource(&source_);
  Application().CreateForm(mainWindow_);
  Application().SetMainForm(mainWindow_);
  mainWindow_->Show();
}

ScreenFixture::~ScreenFixture() {
  // The module's screens are closed as the user closes them, so that their close handling
  // (connection, single-instance flags) runs before the next test opens them again. A user
  // leaving a screen with a change the screen refuses answers "Não" to saving it: the change
  // is dropped, and the screen closes whatever the test left unanswered or half typed.
  dialogs_.OnCall = nullptr;
  // Leftover steps and callbacks may refer to variables of the test body, which are gone by now,
  // so they must not run while the screens close.
  steps_.clear();
  // Works on a copy, because closing a form can change the application's list during the loop.
  std::vector<TForm*> open;
  for (TForm* f : Application().Forms())
    if (f != mainWindow_) open.push_back(f);
  for (auto it = open.rbegin(); it != open.rend(); ++it) {
    dialogs_.Clear();
    // Each form gets exactly one fresh answer: Clear has just dropped whatever was left over.
    dialogs_.QueueAnswer(mrNo);
    Application().RunEvent([f = *it] { f->Close(); });
  }
  // Reports the failure without throwing, so the rest of the teardown still runs.
  for (TForm* f : Application().Forms())
    if (f != mainWindow_ && f->Visible()) ADD_FAILURE() << "the screen " << f->Name() << " did not close";
  Application().FreeForms();
  Application().SetEventSource(nullptr);
  SetDialogService(nullptr);
  Screen().SetCursor(crDefault);
  // Deleted before the directory is removed, since it was created on the database file in there.
  delete dtmDBGeral;
  dtmDBGeral = nullptr;
  SetHostContext(HostContext{});
  // The overload with an error code keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(localDir_, ignored);
}

// Fills the branch table through a connection of its own and closes it before the data module is
// created on the same file.
void ScreenFixture::CreateLocalDatabase(const std::vector<Branch>& branches) {
  const std::string path = localDir_ + "/local.db";
  sqlite3* db = nullptr;
  if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) throw std::runtime_error("cannot create " + path);
  try {
    Exec(db, "CREATE TABLE FILIAL (CDFILIAL VARCHAR(4) NOT NULL PRIMARY KEY, NMFILIAL VARCHAR(30) NOT NULL)");
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO FILIAL (CDFILIAL, NMFILIAL) VALUES (?, ?)", -1, &insert, nullptr);
    for (const Branch& b : branches) {
      // SQLITE_TRANSIENT makes SQLite take its own copy of the text, and parameters count from 1.
      sqlite3_bind_text(insert, 1, b.Code.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(insert, 2, b.Name.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_step(insert);
      // A statement that has run must be reset before it can take the next branch.
      sqlite3_reset(insert);
    }
    // Must come before the close, because sqlite3_close refuses while a statement is still open.
    sqlite3_finalize(insert);
  } catch (...) {
    sqlite3_close(db);
    throw;
  }
  sqlite3_close(db);
  // Has no owner, so the fixture's destructor deletes it.
  dtmDBGeral = new TdtmDBGeral(nullptr, path);
}

// Runs the module's entry as an event and then looks the form up by name, so the result is null if
// no such form exists.
TForm* ScreenFixture::OpenModule() {
  Application().RunEvent([] { IniProc(); });
  return FormNamed("frmManCheckListAb");
}

TForm* ScreenFixture::FormNamed(std::string_view name) {
  for (TForm* f : Application().Forms())
    if (SameText(f->Name(), name)) return f;
  return nullptr;
}

int ScreenFixture::CountForms(std::string_view name) {
  int n = 0;
  for (TForm* f : Application().Forms())
    if (SameText(f->Name(), name)) ++n;
  return n;
}

// Searches the active form first, so that a name used in both an open dialog and the screen behind
// it resolves to the dialog. A form's own name matches as well.
TComponent* ScreenFixture::FindComponent(std::string_view name) {
  std::vector<TForm*> forms;
  if (TForm* active = Application().ActiveForm()) forms.push_back(active);
  for (TForm* f : Application().Forms())
    if (f != Application().ActiveForm()) forms.push_back(f);
  for (TForm* f : forms) {
    if (SameText(f->Name(), name)) return f;
    if (TComponent* c = f->FindComponent(name)) return c;
  }
  return nullptr;
}

// Queues the steps, calls open and returns how many steps had started by the time it came back.
// The counter is shared because a step that did not run stays queued after this function has
// returned.
std::size_t ScreenFixture::RunWhileModal(std::vector<std::function<void()>> steps,
                                         const std::function<void()>& open) {
  auto ran = std::make_shared<std::size_t>(0);
  for (auto& step : steps)
    WhileModal([ran, step = std::move(step)] {
      ++*ran;
      step();
    });
  open();
  return *ran;
}

bool ScreenFixture::Focus(std::string_view control) { return Application().UserFocus(&Find<TWinControl>(control)); }

bool ScreenFixture::Type(std::string_view text) { return Application().SendText(text); }

bool ScreenFixture::Key(Word key, TShiftState shift) { return Application().SendKey(key, shift); }

bool ScreenFixture::Click(std::string_view control) { return Application().ClickControl(&Find<TControl>(control)); }

bool ScreenFixture::ClickMenu(std::string_view item) { return Application().ClickMenuItem(&Find<TMenuItem>(item)); }

// Handles a combo box or a grid's pick list by the control's real type. An unknown name gives
// null, fails both casts and ends in the logic_error.
bool ScreenFixture::Choose(std::string_view control, const std::string& item) {
  bool picked = false;
  TComponent* c = FindComponent(control);
  const bool ok = Application().RunEvent([&] {
    if (auto* combo = dynamic_cast<TComboBox*>(c))
      picked = combo->UserSelect(item);
    else if (auto* grid = dynamic_cast<TDBGrid*>(c))
      picked = grid->UserChoosePick(item);
    else
      throw std::logic_error("no combo box or grid " + std::string(control));
  });
  return ok && picked;
}

bool ScreenFixture::SelectCell(std::string_view grid, std::string_view field, int recNo) {
  bool selected = false;
  TDBGrid& g = Find<TDBGrid>(grid);
  const bool ok = Application().RunEvent([&] { selected = g.UserSelectCell(field, recNo); });
  return ok && selected;
}

bool ScreenFixture::ClickEllipsis(std::string_view grid) { return Find<TDBGrid>(grid).UserClickEditButton(); }

bool ScreenFixture::PickPage(std::string_view page) {
  bool picked = false;
  TTabSheet& p = Find<TTabSheet>(page);
  const bool ok = Application().RunEvent([&] { picked = p.PageControl()->UserSelectPage(&p); });
  return ok && picked;
}

bool ScreenFixture::Navigate(std::string_view navigator, TNavigateBtn button) {
  return Find<TDBNavigator>(navigator).UserClick(button);
}

// Wraps the grid's handler for a single key press. A handler swallows a key by setting it to 0: if
// Delete comes back as 0 the result is false, and if Down is left alone it is true. The key goes
// to the focused control, so the grid needs the focus; otherwise the wrapper is not called and the
// result stays false.
bool ScreenFixture::KeyReachesGrid(std::string_view grid, Word key, TShiftState shift) {
  TDBGrid& g = Find<TDBGrid>(grid);
  // Kept as a copy because the property is overwritten next; it is both called by the wrapper and
  // put back afterwards.
  const TKeyEvent handler = g.OnKeyDown;
  bool reached = false;
  g.OnKeyDown = [&](TObject* s, Word& k, TShiftState sh) {
    if (handler) handler(s, k, sh);
    reached = k != 0;
  };
  Key(key, shift);
  g.OnKeyDown = handler;
  return reached;
}

// The same wrapping for characters, which arrive through OnKeyPress and carry no shift state.
bool ScreenFixture::CharReachesGrid(std::string_view grid, char32_t ch) {
  TDBGrid& g = Find<TDBGrid>(grid);
  const TKeyPressEvent handler = g.OnKeyPress;
  bool reached = false;
  g.OnKeyPress = [&](TObject* s, char32_t& k) {
    if (handler) handler(s, k);
    reached = k != 0;
  };
  Application().SendChar(ch);
  g.OnKeyPress = handler;
  return reached;
}

bool ScreenFixture::CloseForm(TForm& form) {
  return Application().RunEvent([&form] { form.Close(); });
}

// Returns only what happened since the previous call, because traced_ remembers how far the list
// has been read. Calling it and dropping the result is how tests discard earlier dialogs.
DialogTrace ScreenFixture::TakeTrace() {
  DialogTrace trace;
  const std::vector<TDialogCall>& calls = dialogs_.Calls();
  for (; traced_ < calls.size(); ++traced_) {
    const TDialogCall& call = calls[traced_];
    switch (call.Kind) {
      case TDialogCallKind::MessageBox: trace.Messages.push_back(call.Text); break;
      case TDialogCallKind::Exception:
        // An exception counts as a message too, so an empty Messages list also rules out errors.
        trace.Messages.push_back(call.Text);
        trace.Errors.push_back(call.Text);
        break;
      case TDialogCallKind::BusyOn: trace.Busy.push_back(call.BusyKind); break;
      case TDialogCallKind::BusyOff: trace.Busy.push_back(-1); break;
      case TDialogCallKind::PickList: break;
    }
  }
  return trace;
}

// Fills the filter as a user would, with Tab leading from one field to the next, so the order of
// the steps must match the tab order. The steps' own results are ignored; what counts is whether
// the list is open at the end, which an empty list also satisfies.
bool ScreenFixture::LoadServices(const std::string& branch, const std::string& date, const std::string& airline,
                                 const std::string& flight, const std::string& leg) {
  // With a fixed branch the field is disabled and cannot take the focus, so the input starts at
  // the date.
  if (Find<TWinControl>("medFilial").CanFocus()) {
    Focus("medFilial");
    Type(branch);
    Tab();
  } else {
    Focus("depData");
  }
  Type(date);
  Tab();
  Type(airline);
  Tab();
  Type(flight);
  Tab();
  Choose("cbbTrecho", leg);
  // Leaves the filter for the grid, so that later keys go to the service list.
  Focus("dbgPadrao");
  return Find<TDataSet>("cdsServico").Active();
}

// Picks the page only if the services could be opened. The flight used has two services, and the
// first one is current.
bool ScreenFixture::OpenSubGroups() {
  return LoadServices("0001", kFlightDay, "AZL", "4510", "GRU-GIG") && PickPage("tshSubGrupo");
}

}  // namespace mac::testing

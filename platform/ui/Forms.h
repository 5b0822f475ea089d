#pragma once
// Forms with their focus engine and modal loop; the application (forms, main form, event
// loop, top-level exception handler, input entry points for front ends) and the screen.
#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/Controls.h"

namespace mac {

class TMainMenu;
class TMenuItem;

enum TCloseAction { caNone, caHide, caFree, caMinimize };
enum TFormStyle { fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop };
enum TWindowState { wsNormal, wsMinimized, wsMaximized };
enum TPosition { poDesigned, poDefault, poDefaultPosOnly, poDefaultSizeOnly, poScreenCenter,
                 poDesktopCenter, poMainFormCenter, poOwnerFormCenter };

using TModalResult = int;
inline constexpr TModalResult mrNone = 0;
inline constexpr TModalResult mrOk = 1;
inline constexpr TModalResult mrCancel = 2;
inline constexpr TModalResult mrAbort = 3;
inline constexpr TModalResult mrRetry = 4;
inline constexpr TModalResult mrIgnore = 5;
inline constexpr TModalResult mrYes = 6;
inline constexpr TModalResult mrNo = 7;
inline constexpr TModalResult mrAll = 8;
inline constexpr TModalResult mrNoToAll = 9;
inline constexpr TModalResult mrYesToAll = 10;

using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;
using TCloseQueryEvent = std::function<void(TObject* Sender, bool& CanClose)>;

// Pixels of the window frame around a form's client area.
inline constexpr int kFormBorderWidth = 8;
inline constexpr int kFormCaptionHeight = 26;

class TForm : public TWinControl {
public:
  explicit TForm(TComponent* owner);
  ~TForm() override;

  // Runs OnCreate (once). TApplication::CreateForm calls it once the derived form's
  // constructor has made the components and bound the handlers. An exception from OnCreate
  // is reported through the application's handler; the form stays created.
  void DoCreate();
  bool Created() const { return created_; }

  TFormStyle FormStyle() const { return formStyle_; }
  void SetFormStyle(TFormStyle s) { formStyle_ = s; }
  TPosition Position() const { return position_; }
  void SetPosition(TPosition p) { position_ = p; }
  TWindowState WindowState() const { return windowState_; }
  void SetWindowState(TWindowState s) { windowState_ = s; }
  TFormBorderStyle BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TFormBorderStyle s) { borderStyle_ = s; }
  bool KeyPreview() const { return keyPreview_; }
  void SetKeyPreview(bool b) { keyPreview_ = b; }
  TMainMenu* Menu() const { return menu_; }
  void SetMenu(TMainMenu* m) { menu_ = m; }

  TRect ClientRect() const override;
  void SetClientWidth(int w) override;
  void SetClientHeight(int h) override;

  // The control holding the input focus (once shown), else the designed first control.
  TWinControl* ActiveControl() const;
  // Before the form is shown it names the first control; afterwards it moves the focus.
  void SetActiveControl(TWinControl* c);
  // The control whose entry the focus engine has processed last.
  TWinControl* FocusedControl() const { return focused_; }
  // The focus engine: moves the focus to c (a control on this form, or the form itself).
  void FocusControl(TWinControl* c);

  // Makes the form visible (OnShow, then the focus goes to the first control) and brings it
  // forward; an already visible form is only brought forward.
  void Show();
  void Hide();
  void SetVisible(bool b) override;
  void BringToFront();
  // Runs the application's event loop until ModalResult is set or the form is closed, then
  // returns the result. EInvalidOperation on a form that is visible already.
  TModalResult ShowModal();
  bool Modal() const { return modal_; }
  TModalResult ModalResult() const { return modalResult_; }
  void SetModalResult(TModalResult r) { modalResult_ = r; }
  // OnCloseQuery, then OnClose with the default action caHide; caFree destroys the form once
  // the current input event has finished. A modal form is closed by its modal loop.
  void Close();
  // Destroys the form once the current input event has finished.
  void Release();
  // Fires OnDestroy; called once before the form is deleted by the application.
  void DoDestroy();

  TNotifyEvent OnCreate;
  TNotifyEvent OnShow;
  TNotifyEvent OnHide;
  TNotifyEvent OnActivate;
  TNotifyEvent OnDestroy;
  TCloseEvent OnClose;
  TCloseQueryEvent OnCloseQuery;

protected:
  // Called on a form that lies on the destroyed control's way: forget it as focus holder.
  friend class TControl;
  friend class TWinControl;
  void ControlDestroying(TControl* c);

private:
  friend class TApplication;
  bool CloseQuery();
  TCloseAction DoClose();
  bool CloseModal(bool force);
  void FocusFirstControl();
  TWinControl* ChildTowards(TWinControl* from, TWinControl* to) const;

  TWinControl* focused_ = nullptr;  // entry processed
  TWinControl* target_ = nullptr;   // input focus
  TWinControl* designed_ = nullptr;
  TFormStyle formStyle_ = fsNormal;
  TPosition position_ = poDesigned;
  TWindowState windowState_ = wsNormal;
  TFormBorderStyle borderStyle_ = bsSizeable;
  TMainMenu* menu_ = nullptr;
  bool keyPreview_ = false;
  bool created_ = false;
  bool destroyed_ = false;
  bool modal_ = false;
  TModalResult modalResult_ = mrNone;
};

// Where input comes from: each call processes one unit of input (a key, a click, a script
// step) and returns false when there is no more.
class TEventSource {
public:
  virtual ~TEventSource() = default;
  virtual bool Pump() = 0;
};

class TApplication : public TComponent {
public:
  TApplication();
  ~TApplication() override;

  // Creates a form owned by the application, stores it in ref, then runs its OnCreate.
  // The first form created becomes the main form.
  template <typename T>
  void CreateForm(T*& ref) {
    T* form = new T(this);
    ref = form;
    AddCreatedForm(form);
    form->DoCreate();
  }
  TForm* MainForm() const { return mainForm_; }
  void SetMainForm(TForm* f) { mainForm_ = f; }
  // Every form, in creation order.
  const std::vector<TForm*>& Forms() const { return forms_; }
  // The form receiving input: the innermost modal form, else the frontmost visible form.
  TForm* ActiveForm() const;
  // Every form, frontmost first.
  const std::vector<TForm*>& ZOrder() const { return zorder_; }
  // Whether input may reach the form: it is shown and no modal form is open above it.
  bool AcceptsInput(const TForm* f) const;
  // Whether a user's act can reach the control now: it is showing, enabled with every parent,
  // on a form that accepts input. Every front end asks this one rule.
  bool AcceptsUserInput(const TControl* c) const;
  // The same for the focus: the control also can take it.
  bool AcceptsUserFocus(const TWinControl* c) const;
  // A menu item the user can pick: usable, no separator, and its form (if any) accepts input.
  bool AcceptsUserInput(const TMenuItem* item) const;

  std::string Title() const { return title_; }
  void SetTitle(std::string t) { title_ = std::move(t); }

  void SetEventSource(TEventSource* source) { source_ = source; }
  TEventSource* EventSource() const { return source_; }
  // Pulls one unit of input from the event source (as one input event); false when there is
  // no source or it has no more.
  bool ProcessOne();
  // Runs the event loop until the source is exhausted or Terminate is called.
  void Run();
  void Terminate() { terminated_ = true; }
  bool Terminated() const { return terminated_; }
  // There is no message queue: input is pulled through the event source.
  void ProcessMessages() {}

  // The top-level exception handler: ignores EAbort, reports every other exception through
  // OnException when it is set, else through the dialog service.
  void HandleException(std::exception_ptr e);
  std::function<void(TObject* Sender, const std::exception& E)> OnException;

  // Input entry points for drivers and front ends. Each runs as one input event inside the
  // exception handler; forms released meanwhile are destroyed when the outermost event ends.
  // They return false when the input could not be delivered or raised an exception.
  bool RunEvent(const std::function<void()>& action);
  bool SendKey(Word key, TShiftState shift = {});
  bool SendChar(char32_t c);
  // One SendChar per character of a UTF-8 text.
  bool SendText(std::string_view text);
  // A click: focuses a windowed control that takes the focus on click, then clicks it when
  // the focus got there. Refused for a control that is hidden or disabled.
  bool ClickControl(TControl* c);
  // A click into a control: runs the focus engine towards it.
  bool UserFocus(TWinControl* c);
  // The entry sequence of a user's act on a control (a cell clicked, a page or an item
  // picked): refused unless AcceptsUserFocus; otherwise one input event that moves the focus
  // to the control and, once it has landed there, runs the act. Returns what the act returns;
  // false when refused, when the focus stayed elsewhere or on an exception.
  bool UserInputAt(TWinControl* c, const std::function<bool()>& act);
  bool ClickMenuItem(TMenuItem* item);
  // Number of input events running (nested while a modal form is open).
  int EventDepth() const { return depth_; }

  // Destroys every form now (OnDestroy first) and leaves the application as it started, not
  // terminated; used when the host ends and between tests.
  void FreeForms();

private:
  friend class TForm;
  void AddCreatedForm(TForm* f);
  void RegisterForm(TForm* f);
  void UnregisterForm(TForm* f);
  void BringForward(TForm* f);
  void PushModal(TForm* f);
  void PopModal(TForm* f);
  void QueueRelease(TForm* f);
  void FreeReleased();
  void DeliverChar(TForm* form, TWinControl* ctrl, char32_t c);
  TWinControl* InputControl(TForm* form) const;
  void DestroyForm(TForm* f);

  std::vector<TForm*> forms_;
  std::vector<TForm*> zorder_;  // front first
  std::vector<TForm*> modal_;   // innermost last
  std::vector<TForm*> released_;
  TForm* mainForm_ = nullptr;
  TEventSource* source_ = nullptr;
  std::string title_;
  bool terminated_ = false;
  int depth_ = 0;
};

class TScreen {
public:
  TCursor Cursor() const { return cursor_; }
  void SetCursor(TCursor c) { cursor_ = c; }
  TForm* ActiveForm() const;
  TWinControl* ActiveControl() const;
  // Forms, frontmost first.
  std::vector<TForm*> Forms() const;
  int FormCount() const { return static_cast<int>(Forms().size()); }
  int Width() const { return 1024; }
  int Height() const { return 768; }

private:
  TCursor cursor_ = crDefault;
};

TApplication& Application();
TScreen& Screen();

}  // namespace mac

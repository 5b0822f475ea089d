#pragma once
// A headless application per test: the recording dialog service, and every form freed after.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/Dialogs.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"

namespace mac::test {

class UiTest : public ::testing::Test {
protected:
  void SetUp() override {
    SetDialogService(&dialogs);
    Application().SetEventSource(nullptr);
    Screen().SetCursor(crDefault);
  }
  void TearDown() override {
    Application().FreeForms();
    Application().SetEventSource(nullptr);
    Application().OnException = nullptr;
    SetDialogService(nullptr);
  }

  // A visible form (shown after the test has built it) owned by the application.
  TForm* NewForm(const std::string& name = "frmTest") {
    auto* f = new TForm(&Application());
    f->SetName(name);
    f->SetBounds(0, 0, 600, 400);
    return f;
  }

  template <typename T>
  T* Add(TForm* owner, TWinControl* parent, const std::string& name) {
    auto* c = new T(owner);
    c->SetName(name);
    c->SetParent(parent);
    return c;
  }

  // The texts of the message boxes and reported exceptions, in order.
  std::vector<std::string> MessageTexts() const {
    std::vector<std::string> out;
    for (const TDialogCall& c : dialogs.Messages()) out.push_back(c.Text);
    return out;
  }

  THeadlessDialogs dialogs;
};

// Records "enter NAME" and "exit NAME" for every windowed control it is attached to.
struct FocusLog {
  std::vector<std::string> events;
  void Attach(TWinControl* c) {
    c->OnEnter = [this, c](TObject*) { events.push_back("enter " + c->Name()); };
    c->OnExit = [this, c](TObject*) { events.push_back("exit " + c->Name()); };
  }
};

// Feeds a list of actions to the event loop, one a unit.
class ScriptedSource : public TEventSource {
public:
  std::vector<std::function<void()>> steps;
  std::size_t next = 0;
  bool Pump() override {
    if (next >= steps.size()) return false;
    steps[next++]();
    return true;
  }
};

}  // namespace mac::test

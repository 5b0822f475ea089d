#pragma once
// The headless dialog service in force for the life of a test.
#include "platform/ui/Dialogs.h"

namespace mac {

struct ScopedDialogs {
  ScopedDialogs() { SetDialogService(&dialogs); }
  ~ScopedDialogs() { SetDialogService(nullptr); }
  ScopedDialogs(const ScopedDialogs&) = delete;
  ScopedDialogs& operator=(const ScopedDialogs&) = delete;
  THeadlessDialogs* operator->() { return &dialogs; }
  THeadlessDialogs dialogs;
};

}  // namespace mac

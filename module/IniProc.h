#pragma once
// The entry the host calls to open the module's main screen, MAC03000 (a second call shows
// the instance already open). Exported with C linkage under this plain name.
extern "C" void IniProc();

// The module's one exported entry: the host finds it by this plain name.
#include "module/IniProc.h"

#include "checklist/Cli_Mac03000.h"

// Any exception of the creation reaches the host unchanged.
extern "C" __attribute__((visibility("default"))) void IniProc() { mac::CriaManCeckListAb(); }

// A module the loader accepts: it exports IniProc and counts its calls.
extern "C" {
__attribute__((visibility("default"))) int IniProcCalls = 0;
__attribute__((visibility("default"))) void IniProc() { ++IniProcCalls; }
}

// A shared object that is no screen module: it exports something, but not IniProc.
extern "C" __attribute__((visibility("default"))) int SomethingElse() { return 1; }

/*
 * Loads a shared object with dlopen and keeps its IniProc entry for later calls; also derives the
 * default module path from the executable's location.
 */
#include "hostapp/ModuleLoader.h"

#include <dlfcn.h>

#include <system_error>

namespace mac::hostapp {

LoadedModule::LoadedModule(const std::filesystem::path& path) : path_(path) {
  std::error_code ec;
  // With the error code overload, an unreadable path counts as not found instead of throwing
  // filesystem_error.
  if (!std::filesystem::is_regular_file(path, ec))
    throw ModuleLoadError("module not found: " + path.string());
  // RTLD_NOW: a module with an unresolved symbol fails here, not in the middle of a screen.
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* why = dlerror();
    throw ModuleLoadError("not a loadable module: " + path.string() +
                          (why ? std::string(" (") + why + ")" : ""));
  }
  dlerror();
  void* symbol = dlsym(handle, "IniProc");
  if (!symbol) {
    // The constructor is about to throw, so no object will exist to use the handle.
    dlclose(handle);
    throw ModuleLoadError("not a screen module: " + path.string() + " exports no IniProc");
  }
  entry_ = reinterpret_cast<IniProcEntry>(symbol);
}

std::filesystem::path DefaultModulePath() {
  std::error_code ec;
  // The link names the running executable, whatever the working directory is. For /opt/x/bin/host,
  // two parent steps give /opt/x, below which the private library directory is appended.
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return "PKG_MAC03000.so";
  return exe.parent_path().parent_path() / MAC_PRIVATE_LIBDIR / "PKG_MAC03000.so";
}

}  // namespace mac::hostapp

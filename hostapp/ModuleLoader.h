#pragma once
// Loads a screen module (a shared object exporting the plain C entry IniProc) into the host.
#include <filesystem>
#include <stdexcept>
#include <string>

namespace mac::hostapp {

class ModuleLoadError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

using IniProcEntry = void (*)();

class LoadedModule {
public:
  // Throws ModuleLoadError when the file is missing, is no loadable shared object, or
  // exports no IniProc.
  explicit LoadedModule(const std::filesystem::path& path);
  // The module stays mapped for the life of the process: screens, handlers and unit
  // globals it created may still be reached while the host shuts down.
  ~LoadedModule() = default;
  LoadedModule(const LoadedModule&) = delete;
  LoadedModule& operator=(const LoadedModule&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  void IniProc() const { entry_(); }

private:
  std::filesystem::path path_;
  IniProcEntry entry_ = nullptr;
};

// Where the host looks for the module when the configuration names none: beside the
// executable's bin/, in the private library directory (lib/pkg_mac03000/), in the build tree
// and in the installed tree alike.
std::filesystem::path DefaultModulePath();

}  // namespace mac::hostapp

/*
 * Loads shared objects through LoadedModule: one whose entry point counts its calls, and several
 * inputs that must raise a ModuleLoadError naming the file.
 */
#include "hostapp/ModuleLoader.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include "TempDir.h"

namespace mac::hostapp {
namespace {

using testing::TempDir;

TEST(ModuleLoader, CallsTheModulesIniProc) {
  LoadedModule module(HOSTAPP_TEST_MODULE);
  // The same mapping as the loader's: dlopen of a loaded object returns it again.
  void* self = dlopen(HOSTAPP_TEST_MODULE, RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(self, nullptr);
  auto* calls = static_cast<int*>(dlsym(self, "IniProcCalls"));
  ASSERT_NE(calls, nullptr);
  // The counter lives in the shared object and need not be zero here, so the test checks the
  // growth of two and not the total.
  const int before = *calls;
  module.IniProc();
  module.IniProc();
  EXPECT_EQ(*calls, before + 2);
  dlclose(self);
}

// A directory counts as not found, like an absent file. The last row does load as a shared object
// and is refused just for its missing entry point.
TEST(ModuleLoader, RefusesWhatIsNoScreenModule) {
  TempDir dir;
  const struct {
    std::filesystem::path File;
    const char* MessagePart;
  } cases[] = {
      {dir.Path() / "PKG_ABSENT.so", "module not found"},
      {dir.Path(), "module not found"},
      {dir.Write("text.so", "not an ELF file\n"), "not a loadable module"},
      {HOSTAPP_TEST_NO_ENTRY, "exports no IniProc"},
  };
  for (const auto& c : cases) {
    try {
      LoadedModule module(c.File);
      ADD_FAILURE() << c.File << ": loaded";
    } catch (const ModuleLoadError& e) {
      const std::string message = e.what();
      EXPECT_NE(message.find(c.MessagePart), std::string::npos) << message;
      EXPECT_NE(message.find(c.File.string()), std::string::npos) << "names no file: " << message;
    }
  }
}

}  // namespace
}  // namespace mac::hostapp

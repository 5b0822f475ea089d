/*
 * Holds one host context for the whole process; the free functions read their values from it at
 * each call, so a replaced context shows at once.
 */
#include "host/Harvesk.h"

#include <utility>

namespace mac {

namespace {
HostContext& Context() {
  // Built on first use, so readers get the struct's defaults until SetHostContext runs.
  static HostContext context;
  return context;
}
}  // namespace

void SetHostContext(HostContext context) { Context() = std::move(context); }
const HostContext& CurrentHostContext() { return Context(); }

std::string FiliProc() { return Context().branch; }
std::string NomeFiliProc() { return Context().branch_name; }
bool ModuFili() { return Context().branch_fixed; }
std::string WebURL() { return Context().server_host; }
int WebPort() { return Context().server_port; }

std::string DBPict(int pictureType) {
  return pictureType == 0 ? Context().product_code_mask : std::string();
}

}  // namespace mac

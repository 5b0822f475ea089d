#pragma once
// The host context: the branch the user works in and where the application server is, as the
// host program read them from its configuration. The module only reads them.
#include <chrono>
#include <string>

namespace mac {

struct HostContext {
  std::string planner;            // who works in the host; empty: the operating-system user
  std::string branch;             // code of the branch the user works in
  std::string branch_name;        // that branch's name
  bool branch_fixed = false;      // the host fixes the branch: screens disable their branch controls
  std::string server_host = "127.0.0.1";
  int server_port = 8211;
  std::string server_token;       // bearer token for the application server; empty for none
  bool server_tls = false;        // HTTPS to the server (nginx as the TLS end)
  std::string server_ca_file;     // authority the server's certificate is checked against;
                                  // empty: the system's authorities
  // How long a call waits for the server's answer before it fails; longer than the server's
  // own deadline for a call, so that the server's answer (or refusal) normally comes first.
  std::chrono::milliseconds call_timeout{30'000};
  // Edit mask of picture type 0, the product tree code: group, subgroup, item ("1010001"
  // shows as "1.01.0001").
  std::string product_code_mask = "9.99.9999;0;_";
};

// Set by the host program once it has read its configuration (and the token file).
void SetHostContext(HostContext context);
const HostContext& CurrentHostContext();

std::string FiliProc();
std::string NomeFiliProc();
bool ModuFili();
std::string WebURL();
int WebPort();
// The edit mask for codes of a picture type: type 0 is the product code; any other type has
// no mask of its own (empty text).
std::string DBPict(int pictureType);

}  // namespace mac

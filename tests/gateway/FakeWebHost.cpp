// Stands in for `mac-host --web unix:PATH`: writes its arguments, environment and limits to
// started.txt in its working directory, listens on the socket and waits to be ended. A branch
// "threads:N" makes it start N more threads, as a host gone astray would.
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

int main(int argc, char** argv) {
  std::ofstream out("started.txt.new");
  for (int i = 1; i < argc; ++i) out << "arg " << argv[i] << '\n';
  for (char** e = environ; *e; ++e) out << "env " << *e << '\n';
  rlimit as{};
  getrlimit(RLIMIT_AS, &as);
  out << "rlimit_as " << as.rlim_cur << '\n';
  out.close();
  std::rename("started.txt.new", "started.txt");

  const std::string web = argc >= 3 ? argv[argc - 1] : "";
  if (web.rfind("unix:", 0) != 0) return 2;
  const std::string path = web.substr(5);
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd, 4) != 0) return 3;
  std::vector<std::thread> threads;
  const char* branch = getenv("MAC_HOST_CONTEXT_BRANCH");
  if (branch && std::strncmp(branch, "threads:", 8) == 0)
    for (int i = std::atoi(branch + 8); i > 0; --i) threads.emplace_back([] { sleep(60); });
  // Bounded: a fake left behind by a failed test goes by itself.
  sleep(60);
  for (auto& t : threads) t.detach();
  return 0;
}

// Stands in for `mac-host --web unix:PATH`: writes its arguments, environment and limits to
// started.txt in its working directory, listens on the socket and waits to be ended.
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <string>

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
  // Bounded: a fake left behind by a failed test goes by itself.
  sleep(60);
  return 0;
}

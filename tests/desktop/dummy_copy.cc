// A stand-in for another running copy of the program: the tests copy it into a temporary folder
// under the program's name. Argument "ignore" makes it ignore SIGTERM. It prints "ready" once its
// signal handling is set, and ends by itself after two minutes so none outlives a failed test.
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "ignore") == 0) ::signal(SIGTERM, SIG_IGN);
  std::puts("ready");
  std::fflush(stdout);
  ::alarm(120);
  for (;;) ::pause();
}

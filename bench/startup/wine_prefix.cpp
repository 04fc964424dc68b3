#include "wine_prefix.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "child_process.h"

extern char** environ;

namespace bench {

WinePrefix::WinePrefix(const std::string& display, const std::string& dllPath) {
  char pattern[] = "/tmp/zelvar-bench-wine.XXXXXX";
  if (!mkdtemp(pattern)) throw std::runtime_error(std::string("mkdtemp: ") + std::strerror(errno));
  prefix_ = std::string(pattern) + "/prefix";
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    if (entry.starts_with("DISPLAY=") || entry.starts_with("WINE") || entry.starts_with("QT_") ||
        entry.starts_with("WAYLAND_DISPLAY="))
      continue;
    environment_.push_back(entry);
  }
  environment_.insert(environment_.end(), {"DISPLAY=" + display, "WINEPREFIX=" + prefix_, "WINEDEBUG=-all",
                                           // No Mono or Gecko installer dialogs.
                                           "WINEDLLOVERRIDES=mscoree,mshtml=", "WINEPATH=" + dllPath});
  // The server wineboot starts ends a little after it; then one that stays, and Wine's services,
  // which the first program would otherwise start.
  if (run({"wineboot", "-i"}) != 0 || run({"wineserver", "-w"}) != 0 || run({"wineserver", "-p"}) != 0 ||
      run({"wine", "cmd", "/c", "exit"}) != 0) {
    run({"wineserver", "-k"});
    std::error_code ignored;
    std::filesystem::remove_all(std::filesystem::path(prefix_).parent_path(), ignored);
    throw std::runtime_error("Wine could not make a prefix in " + prefix_);
  }
}

WinePrefix::~WinePrefix() {
  run({"wineserver", "-k"});
  std::error_code ignored;
  std::filesystem::remove_all(std::filesystem::path(prefix_).parent_path(), ignored);
}

int WinePrefix::run(const std::vector<std::string>& args) const {
  pid_t pid = -1;
  try {
    // Nothing of Wine's stays attached to the benchmark's output.
    pid = spawnQuiet(args, environment_);
  } catch (const std::runtime_error&) {
    return -1;
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace bench

#pragma once

#include <string>
#include <vector>

namespace bench {

// A Wine prefix of the benchmark's own on a given X server, made by the constructor (wineboot)
// with its wineserver kept running and Wine's services started, so that each measured start
// pays for the program and not for Wine's first start; ended and removed by the destructor.
class WinePrefix {
 public:
  // Throws std::runtime_error if Wine cannot make the prefix.
  WinePrefix(const std::string& display, const std::string& dllPath);
  ~WinePrefix();
  WinePrefix(const WinePrefix&) = delete;
  WinePrefix& operator=(const WinePrefix&) = delete;

  // The environment a Windows program runs in, under Wine.
  const std::vector<std::string>& environment() const { return environment_; }

 private:
  int run(const std::vector<std::string>& args) const;

  std::string prefix_;
  std::vector<std::string> environment_;
};

}  // namespace bench

#pragma once

namespace url_launcher {

// Placeholder until the desktop launcher lands: registers nothing.
class UrlLauncherLinux {
 public:
  static void registerWith();
};

}  // namespace url_launcher

#include "plugins/url_launcher/url_launcher_linux.h"

namespace url_launcher {

void UrlLauncherLinux::registerWith() {}

}  // namespace url_launcher

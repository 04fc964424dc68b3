#include "session_bus.h"

namespace bench {

SessionBus::SessionBus()
    : daemon_(
          [](int fd) {
            return std::vector<std::string>{"dbus-daemon", "--session", "--nofork", "--nopidfile",
                                            "--print-address=" + std::to_string(fd)};
          },
          "an address") {}

}  // namespace bench

/*
 * Composes the dbus-daemon command line, behind any `asUser` prefix, for `daemon_` to run.
 */
#include "session_bus.h"

namespace bench {

SessionBus::SessionBus(const std::vector<std::string>& asUser)
    : daemon_(
          [&asUser](int fd) {
            std::vector<std::string> args = asUser;
            // --nofork stops the bus detaching into another process; its address is written to
            // `fd`.
            args.insert(args.end(), {"dbus-daemon", "--session", "--nofork", "--nopidfile",
                                     "--print-address=" + std::to_string(fd)});
            return args;
          },
          "an address") {}

}  // namespace bench

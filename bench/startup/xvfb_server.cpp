#include "xvfb_server.h"

namespace bench {

XvfbServer::XvfbServer(const std::string& screen)
    // A black root: a window that has not been painted yet reads back as one colour.
    : daemon_(
          [&screen](int fd) {
            return std::vector<std::string>{"Xvfb",     "-displayfd", std::to_string(fd), "-screen",
                                            "0",        screen,       "-nolisten",        "tcp",
                                            "-noreset", "-br"};
          },
          "a display"),
      display_(":" + daemon_.line()) {}

}  // namespace bench

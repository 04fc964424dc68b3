#pragma once

#include <QString>
#include <QUrl>

namespace url_launcher {

// Reads the address a launcher is asked to open: strictly, and only a web address (http or
// https, with a host). Every other scheme (file:, smb:, javascript:, a drive letter read as
// a scheme, ...) and anything a system could take for a path or an option is refused here,
// before any system call, since the systems' open calls also run programs and open files.
// Throws std::invalid_argument naming the address and the reason. Pure; any thread.
QUrl parseLaunchAddress(const QString& text);

}  // namespace url_launcher

#pragma once

#include <QString>
#include <QUrl>

namespace url_launcher {

// Reads the address a launcher is asked to open: strictly, and only an absolute address
// with a scheme, so text such as "-x" or a bare path can never reach the system as an
// option or a file. Throws std::invalid_argument naming the address and the reason.
QUrl parseLaunchAddress(const QString& text);

}  // namespace url_launcher

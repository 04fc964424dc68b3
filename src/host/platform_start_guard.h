#pragma once

#include <optional>
#include <vector>

#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace zelvar::host {

// Holds Qt's messages back while the application object is made. When no platform plug-in can
// be opened (no display, an unknown QT_QPA_PLATFORM), Qt reports a fatal error and aborts; the
// guard prints one clear line instead, with Qt's reason from its plug-ins' warnings (worded for
// Windows there), and ends the process with `noDisplayStatus`, which is not a crash. Otherwise the held
// messages go on to the previous handler when the guard ends. One at a time, on the main thread;
// messages from other threads meanwhile are held too.
class PlatformStartGuard {
 public:
  static constexpr int noDisplayStatus = 1;

  PlatformStartGuard();
  ~PlatformStartGuard();
  PlatformStartGuard(const PlatformStartGuard&) = delete;
  PlatformStartGuard& operator=(const PlatformStartGuard&) = delete;

 private:
  struct Held {
    QtMsgType type;
    std::optional<QByteArray> category;  // none where Qt gave none
    QString message;
  };
  static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message);
  // The one line for a platform plug-in that did not start, from the held messages and Qt's
  // fatal one.
  QString failureLine(const QString& fatal) const;

  QtMessageHandler previous_ = nullptr;
  std::vector<Held> held_;
};

}  // namespace zelvar::host

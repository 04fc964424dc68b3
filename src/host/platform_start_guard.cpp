#include "host/platform_start_guard.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

#include <QStringList>

namespace zelvar::host {

namespace {

// Qt's message handler is a plain function: it finds the guard through these.
std::mutex activeMutex;
PlatformStartGuard* active = nullptr;

}  // namespace

PlatformStartGuard::PlatformStartGuard() {
  const std::lock_guard lock(activeMutex);
  active = this;
  previous_ = qInstallMessageHandler(&PlatformStartGuard::handle);
}

PlatformStartGuard::~PlatformStartGuard() {
  std::vector<Held> held;
  {
    const std::lock_guard lock(activeMutex);
    qInstallMessageHandler(previous_);
    active = nullptr;
    held.swap(held_);
  }
  for (const Held& message : held) {
    // The category as it came, so patterns print it ("default" for plain qWarning) or not.
    const QMessageLogContext context(nullptr, 0, nullptr,
                                     message.category ? message.category->constData() : nullptr);
    if (previous_)
      previous_(message.type, context, message.message);
    else
      qt_message_output(message.type, context, message.message);
  }
}

QString PlatformStartGuard::failureLine(const QString& fatal) const {
  // Qt says why in the warnings of its platform plug-ins ("could not connect to display :1",
  // "Could not find the Qt platform plugin "x""), and only that none started in the fatal one.
  QStringList reasons;
  for (const Held& held : held_)
    if (held.type != QtDebugMsg && held.type != QtInfoMsg && held.category &&
        held.category->startsWith("qt.qpa"))
      reasons.append(held.message.trimmed());
  if (reasons.isEmpty()) reasons.append(fatal.section(u'\n', 0, 0).trimmed());
  QString reason = reasons.join(QStringLiteral("; "));
  // One line, of a length a terminal shows.
  for (QChar& c : reason)
    if (c.isNonCharacter() || c.category() == QChar::Other_Control) c = u' ';
  constexpr qsizetype longest = 400;
  if (reason.size() > longest) reason = reason.left(longest) + QStringLiteral("…");
#ifdef Q_OS_WIN
  return QStringLiteral("zelvar: cannot open a window: the Windows platform plug-in did not start: ") +
         reason;
#else
  QString line =
      QStringLiteral("zelvar: cannot open a window: the platform plug-in did not start: ") + reason;
  if (!qEnvironmentVariableIsSet("DISPLAY") && !qEnvironmentVariableIsSet("WAYLAND_DISPLAY"))
    line += QStringLiteral(" (no display: neither DISPLAY nor WAYLAND_DISPLAY is set)");
  return line;
#endif
}

void PlatformStartGuard::handle(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type == QtFatalMsg) {
    // The only fatal error of QApplication's constructor: no platform plug-in could be opened.
    QByteArray line;
    {
      const std::lock_guard lock(activeMutex);
      line = (active ? active->failureLine(message) : message.section(u'\n', 0, 0)).toUtf8();
    }
    std::fprintf(stderr, "%s\n", line.constData());
    std::fflush(stderr);
    std::_Exit(noDisplayStatus);
  }
  const std::lock_guard lock(activeMutex);
  if (!active) return;
  std::optional<QByteArray> category;
  if (context.category) category.emplace(context.category);
  active->held_.push_back({type, std::move(category), message});
}

}  // namespace zelvar::host

#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

namespace zelvar::host {

// org.freedesktop.Application as the session bus sees it: the calls a later start makes on the
// first. Lives on the UI thread, where its calls and its signal arrive; SingleInstance's claim
// exports it from a thread of its own and shares its ownership with that thread, so that a
// claim the program stopped waiting for never holds a destroyed object.
class ApplicationService final : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Application")

 public:
  ApplicationService() = default;

 public Q_SLOTS:
  Q_SCRIPTABLE void Activate(const QVariantMap& platformData);
  Q_SCRIPTABLE void Open(const QStringList& uris, const QVariantMap& platformData);
  Q_SCRIPTABLE void ActivateAction(const QString& name, const QVariantList& parameter,
                                   const QVariantMap& platformData);

 Q_SIGNALS:
  // A later start asked for the window. `token` is its activation token (Wayland) or startup id
  // (X11), empty when the desktop gave it none.
  void activationRequested(const QString& token);
};

}  // namespace zelvar::host

#pragma once

#include <memory>

#include <QObject>
#include <QString>

namespace zelvar::host {

// One window per user session. The first start claims the program's name on the session bus and
// takes activation requests there (org.freedesktop.Application); a later start hands the first
// its activation token and ends. Before that, it checks that the bus answers at all: a bus that
// takes connections and never replies would hang whatever touches it (Qt's accessibility bridge,
// input methods, GIO), so the program then keeps off the bus for good. Made and used on the main
// thread; the bus work runs on a thread of its own, every wait bounded in time. On Windows a named
// mutex and a hidden message window do the same for the user's session (settle() waits, bounded,
// for the first start's window, and trusts only one of this user's starts of this program); on
// macOS every start is alone.
class SingleInstance final : public QObject {
  Q_OBJECT

 public:
  enum class Role {
    primary,    // this start owns the name and shows the window
    secondary,  // another start has the window and was asked to show it: end with status 0
    alone,      // no bus, or one that does not answer: this start runs on its own
  };

  // Checks the bus and starts the claim. Call before the application object is made: that is
  // the first thing that may touch the bus. Returns within a short limit.
  SingleInstance();
  ~SingleInstance() override;
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  // Waits (bounded) for the claim's outcome. Call once, before any window is made.
  Role settle();

 Q_SIGNALS:
  // A later start asked for the window. `token` is its activation token (Wayland) or startup id
  // (X11), empty when the desktop gave it none.
  void activationRequested(const QString& token);

 private:
  struct Claim;
  std::shared_ptr<Claim> claim_;
};

}  // namespace zelvar::host

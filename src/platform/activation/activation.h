#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

#include <QByteArray>
#include <QString>

class QWindow;

namespace desktop {

// The desktop's permission to come to the front, in both directions: asked for on behalf of an
// application this program starts (a browser), and used for this program's own window when a
// later start hands one over. On Wayland that is an xdg_activation_v1 token, asked for with the
// serial of the press (or key) that triggered the launch, since GNOME's mutter honours no other;
// on X11 a startup-notification id with the X server time of that input, announced to the window
// manager ("new:") and always ended ("remove:"): by the started application, at the bound, or
// when this program quits, from what was kept when it was announced, shown window or not.
// Elsewhere there is nothing to hand over. Tokens and ids from outside are checked
// (token_check.h) and an unusable one is dropped.
//
// A courtesy, never a reason to fail: with no display, no support in the desktop or no answer
// in time there is no token and the caller goes on without one. The process environment is
// never changed.
//
// Thread: the UI thread for every function here, after the application object is made;
// answers arrive later on the UI loop. Only the startup_notification texts are plain functions,
// callable anywhere.

// What a launch carries to the application it starts.
struct LaunchToken {
  enum class Kind { none, wayland, x11 };
  Kind kind = Kind::none;
  QByteArray value;  // the xdg-activation token or the startup id; empty for none
};

// How long the desktop is given to hand out a token.
inline constexpr std::chrono::milliseconds tokenBound{500};
// How long an announced X11 launch is left for the started application to end (as it does
// when it shows a window of its own) before this program ends it: a browser that forwards the
// address to a running instance never does, and its launch feedback (a busy pointer, a pending
// task entry) would otherwise last until the desktop's own timeout. KDE's busy pointer lasts as
// long by default.
inline constexpr std::chrono::milliseconds launchFeedbackBound{5000};

// What the desktop gave this start in its environment: the startup id (X11) and the activation
// token (Wayland), each empty when there was none or it was unusable (isUsableToken).
struct OwnLaunch {
  QByteArray startupId;
  QByteArray activationToken;
  // The startup id was taken out of the environment, so that Qt's xcb plug-in does not end its
  // launch with an unquoted "remove:" (an id with a space, a quote or a backslash in it, which
  // the window manager would misread); endOwnStartup() ends it instead.
  bool startupEndedHere = false;
};

// This start's OwnLaunch. The first call screens the environment: an unusable id or token is
// taken out of it and dropped, and so is a usable startup id that Qt's xcb plug-in would send
// unquoted (kept here for endOwnStartup). Make the first call on the main thread, before any
// other thread starts and before the application object is made; later calls, from any thread,
// return the same.
const OwnLaunch& ownLaunch();

// Ends this start's launch feedback when ownLaunch() took its id from Qt: "remove:" with the id
// quoted. Call once the application object is made; nothing elsewhere or when Qt ends it.
void endOwnStartup();

// Starts following the input events the program's windows take, so that a later launch can
// name the one that triggered it. Call once after the application object is made, before the
// first window takes input; cheap, and nothing on platforms that need no serial.
void followInput();

// Asks for a token for launching `name` (what the launch feedback shows) from the input event
// the program's window took last. `ready` runs once, on the UI loop (never inside this call),
// within `bound`. An X11 token is announced before `ready` runs and ended at the latest
// `feedback` later.
void requestLaunchToken(const QString& name, std::function<void(LaunchToken)> ready,
                        std::chrono::milliseconds bound = tokenBound,
                        std::chrono::milliseconds feedback = launchFeedbackBound);

// The launch with `token` did not happen: ends its feedback now rather than at its bound.
void endLaunch(const LaunchToken& token);

// Brings `window` to the front and gives it the keyboard, with the token a later start of this
// program was handed (an xdg-activation token, or a startup id whose "_TIME<t>" names the X
// server time of the user's action; on X11 the later start's launch feedback is ended too).
// An unusable token counts as none. Without one, on X11 the later start itself was the user's
// action: the window is asked for as a pager asks, with the X server's time now (where the
// window manager takes such requests); on Wayland the compositor may only mark the window as
// wanting attention.
void activate(QWindow& window, const QString& token);

// The freedesktop startup-notification protocol's texts, as plain functions.
namespace startup_notification {

// A fresh id for a launch at X server time `time` ("…_TIME<time>", which window managers read
// as the time of the user's action).
QByteArray makeId(std::int64_t processId, std::int64_t unique, std::uint32_t time);
// The X server time a startup id names; 0 when it names none.
std::uint32_t timeOf(const QByteArray& id);

// "new:" with the id, a name for the launch and the X screen.
QByteArray newMessage(const QByteArray& id, const QString& name, int screen);
// "remove:" with the id.
QByteArray removeMessage(const QByteArray& id);

// A value as the protocol writes it: in double quotes, with a backslash before any quote or
// backslash in it.
QByteArray quoted(const QByteArray& value);

}  // namespace startup_notification

}  // namespace desktop

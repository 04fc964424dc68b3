#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace desktop {

// The longest activation token or startup id taken from outside, in bytes. Desktops make ids of
// well under a hundred (program, host name, counters, "_TIME<t>"); anything longer is not one.
inline constexpr qsizetype maxTokenSize = 256;

// Whether an activation token or startup id from outside (the environment, a later start's
// platform data, the compositor) may be used: not empty, at most maxTokenSize bytes, valid
// UTF-8, and no control characters (which would end or split a startup-notification message,
// or reach another program's environment). One that is not is dropped, never mended.
// A plain function, callable on any thread.
bool isUsableToken(const QByteArray& token);

}  // namespace desktop

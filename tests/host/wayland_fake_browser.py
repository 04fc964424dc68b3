# A browser stand-in for a Wayland session: records the address and the activation
# variables it was started with (and a setting the program must not hand on), shows a window, and once that window is mapped asks the
# compositor to focus it with the token it was handed (GTK on its own would spend the
# token before the window maps, which sway ignores). With a file named "drop-token" next
# to the record it throws the token away first: the compositor must then not focus it.
import os
import sys

record = os.environ["ZELVAR_TEST_RECORD"]
token = os.environ.pop("XDG_ACTIVATION_TOKEN", "")
startup_id = os.environ.pop("DESKTOP_STARTUP_ID", "")
with open(record, "a", encoding="utf-8") as out:
    out.write("address=%s\nXDG_ACTIVATION_TOKEN=%s\nDESKTOP_STARTUP_ID=%s\nQT_WAYLAND_DISABLE_WINDOWDECORATION=%s\n" % (
        " ".join(sys.argv[1:]), token, startup_id, os.environ.get("QT_WAYLAND_DISABLE_WINDOWDECORATION", "unset")))
if os.path.exists(os.path.join(os.path.dirname(record), "drop-token")):
    token = ""

import gi  # noqa: E402  (after the environment is cleaned)

gi.require_version("Gtk", "4.0")
gi.require_version("GdkWayland", "4.0")
from gi.repository import GdkWayland, GLib, Gtk  # noqa: E402,F401  (GdkWayland: the display's Wayland calls)

GLib.set_prgname("zelvar-fake-browser")
Gtk.init()
loop = GLib.MainLoop()
window = Gtk.Window(title="Zelvar test browser")


def ask_for_focus():
    if token:
        window.get_display().set_startup_notification_id(token)
    window.get_surface().focus(0)
    # Once the compositor has answered a round trip it has handled the request too: the test
    # reads the focus after this line, rather than after a guess of a delay.
    window.get_display().sync()
    with open(record, "a", encoding="utf-8") as out:
        out.write("focus-asked\n")
    return False


window.connect("map", lambda *_: GLib.timeout_add(300, ask_for_focus))
window.connect("close-request", lambda *_: loop.quit())
window.present()
GLib.timeout_add_seconds(30, loop.quit)
loop.run()

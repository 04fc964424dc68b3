# The real program as a screen reader meets it: on an X server of its own (the caller's
# xvfb_run.sh), with a session bus, at-spi2-core's accessibility bus and registry, and a fake
# default browser, driven only through AT-SPI (pyatspi). Each screen's tree is read as a
# screen reader reads it and checked against a table; the buttons and list items are pressed
# through their AT-SPI actions.
#   accessibility_e2e_test.py ZELVAR HOMEPAGE        the test
#   accessibility_e2e_test.py ZELVAR HOMEPAGE --dump prints each screen's tree instead
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest
import warnings

# pyatspi calls libatspi's older names, which it warns about on every call.
warnings.simplefilter("ignore", DeprecationWarning)
warnings.simplefilter("ignore", ImportWarning)

ZELVAR, HOMEPAGE = sys.argv[1:3]
DUMP = "--dump" in sys.argv[3:]
TIMEOUT = 10
COUNT = re.compile(r"^[0-9]+ licenses?$")


def wait_for(condition, what, timeout=TIMEOUT):
    """Polls `condition` until it gives a true value, for at most `timeout` seconds. A tree read
    while the program changes it may meet an object that has just gone (a GLib error from
    libatspi): that read counts as not yet, and the next one sees the tree as it is now."""
    from gi.repository import GLib

    deadline = time.monotonic() + timeout
    last_error = None
    while True:
        try:
            value = condition()
        except GLib.GError as error:
            value, last_error = None, error
        if value:
            return value
        if time.monotonic() > deadline:
            raise AssertionError("timed out waiting for " + what + (f" (last read: {last_error})" if last_error else ""))
        time.sleep(0.02)


class Session:
    """A session bus with the accessibility bus on it turned on, as a screen reader turns it on,
    and a throw-away desktop whose default browser records what it is asked to open."""

    def __init__(self):
        self.root = tempfile.mkdtemp(prefix="zelvar-a11y-")
        self.bus = subprocess.Popen(
            ["dbus-daemon", "--session", "--nofork", "--print-address=1"],
            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, start_new_session=True, text=True)
        try:
            self.start()
        except BaseException:
            self.close()
            raise

    def start(self):
        self.address = self.bus.stdout.readline().strip()
        if not self.address:
            raise RuntimeError("the session bus did not start")
        os.environ["DBUS_SESSION_BUS_ADDRESS"] = self.address
        from gi.repository import Gio, GLib
        bus = Gio.bus_get_sync(Gio.BusType.SESSION)
        # Starts at-spi-bus-launcher, which starts the accessibility bus and its registry.
        bus.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "Set",
                      GLib.Variant("(ssv)", ("org.a11y.Status", "ScreenReaderEnabled", GLib.Variant("b", True))),
                      None, Gio.DBusCallFlags.NONE, TIMEOUT * 1000)
        self.recorded = os.path.join(self.root, "recorded")
        browser = os.path.join(self.root, "fake-browser")
        self.write(browser, "#!/bin/sh\nprintf '%%s\\n' \"$@\" >> '%s'\n" % self.recorded, executable=True)
        self.write("home/.local/share/applications/zelvar-test-browser.desktop",
                   "[Desktop Entry]\nType=Application\nName=Zelvar test browser\nNoDisplay=true\n"
                   "Exec=\"%s\" %%u\nMimeType=x-scheme-handler/http;x-scheme-handler/https;\n" % browser)
        self.write("home/.config/mimeapps.list",
                   "[Default Applications]\nx-scheme-handler/https=zelvar-test-browser.desktop\n"
                   "x-scheme-handler/http=zelvar-test-browser.desktop\n")

    def write(self, path, text, executable=False):
        path = os.path.join(self.root, path)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as f:
            f.write(text)
        if executable:
            os.chmod(path, 0o755)

    def environment(self):
        env = {k: v for k, v in os.environ.items()
               if not k.startswith(("QT_", "XDG_", "WAYLAND_", "GIO_", "GTK_")) and k != "BROWSER"}
        home = os.path.join(self.root, "home")
        run = os.path.join(self.root, "run")
        os.makedirs(run, mode=0o700, exist_ok=True)
        env.update(HOME=home, XDG_CONFIG_HOME=home + "/.config", XDG_DATA_HOME=home + "/.local/share",
                   XDG_DATA_DIRS=os.path.join(self.root, "share"), XDG_CONFIG_DIRS=os.path.join(self.root, "etc-xdg"),
                   XDG_CACHE_HOME=os.path.join(self.root, "cache"), XDG_RUNTIME_DIR=run,
                   GIO_USE_VFS="local", GSETTINGS_BACKEND="memory", QT_QPA_PLATFORM="xcb", LC_ALL="C.UTF-8")
        return env

    def opened(self):
        try:
            with open(self.recorded) as f:
                return f.read()
        except FileNotFoundError:
            return ""

    def close(self):
        # The bus, the accessibility bus and its registry: the group this session started.
        try:
            os.killpg(self.bus.pid, 15)
        except ProcessLookupError:
            pass
        self.bus.wait()
        self.bus.stdout.close()
        shutil.rmtree(self.root, ignore_errors=True)


# Roles and states by AT-SPI's numbers, which its D-Bus interface fixes: the names libatspi
# gives them change between releases (Debian 12's "push button" is Debian 13's "button").
ROLES = {16: "dialog", 20: "filler", 23: "frame", 29: "label", 31: "list", 32: "list-item", 39: "panel",
         43: "push-button", 48: "scroll-bar", 61: "text", 83: "heading"}
STATES = {7: "editable", 11: "focusable", 16: "modal", 23: "selected", 25: "showing", 43: "read-only"}


def role(node):
    number = int(node.getRole())
    return ROLES.get(number, "role %d" % number)


def states(node):
    return {STATES[int(s)] for s in node.getState().getStates() if int(s) in STATES}


def actions(node):
    try:
        action = node.queryAction()
    except NotImplementedError:
        return []
    # Every widget offers keyboard focus as an action; what it does when pressed is the point.
    return [n for n in (action.getName(i) for i in range(action.nActions)) if n != "SetFocus"]


def read(node):
    """The tree below `node` as a screen reader reads it: only what is showing, and without the
    unnamed containers, each entry (role, name, description, actions, states that matter)."""
    out = []
    for child in node:
        if child is None or "showing" not in states(child):
            continue
        kind, name = role(child), child.name
        if not (kind in ("filler", "panel") and not name):
            st = states(child) & {"modal", "read-only", "editable", "selected", "focusable"}
            out.append((kind, name, child.description, tuple(actions(child)), frozenset(st), child))
        out.extend(read(child))
    return out


def everything(node):
    """Every node below `node`, showing or not."""
    out = []
    for child in node:
        if child is not None:
            out.append(child)
            out.extend(everything(child))
    return out


class AccessibilityTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        # Cleaned up even when a later step fails.
        cls.session = Session()
        cls.addClassCleanup(cls.session.close)
        import pyatspi  # only now: it connects to the session's bus when imported
        cls.pyatspi = pyatspi
        cls.app = subprocess.Popen([ZELVAR], env=cls.session.environment(), start_new_session=True)
        cls.addClassCleanup(cls.stop)
        cls.root = wait_for(cls.application, "the program on the accessibility bus")

    @classmethod
    def stop(cls):
        cls.app.terminate()
        cls.app.wait(TIMEOUT)

    @classmethod
    def application(cls):
        if cls.app.poll() is not None:
            raise AssertionError("the program ended with status %d" % cls.app.returncode)
        for app in cls.pyatspi.Registry.getDesktop(0):
            if app is not None and app.get_process_id() == cls.app.pid and app.childCount > 0:
                return app
        return None

    def window(self):
        self.assertEqual(self.root.childCount, 1)
        return self.root[0]

    def screen(self):
        # The licence text's scroll bar aside, whose showing depends on the text's length.
        return [(kind, name, description, acts, st) for kind, name, description, acts, st, _ in read(self.window())
                if kind != "scroll-bar"]

    def wait_screen(self, expected, what):
        try:
            wait_for(lambda: self.screen() == expected, what)
        except AssertionError:
            self.assertEqual(self.screen(), expected, what)

    def dump(self, what):
        print("\n" + what + ":")

        def walk(node, depth):
            for child in node:
                st = states(child)
                print("  " * depth + "%s %r%s%s%s" % (
                    role(child), child.name,
                    " (%s)" % child.description if child.description else "",
                    " [%s]" % ", ".join(actions(child)) if actions(child) else "",
                    "" if "showing" in st else " (not showing)",
                ) + (" modal" if "modal" in st else ""))
                walk(child, depth + 1)
        print("%s %r" % (role(self.window()), self.window().name))
        walk(self.window(), 1)

    def node(self, kind, name):
        for k, n, _, _, _, node in read(self.window()):
            if (k, n) == (kind, name):
                return node
        raise AssertionError("no showing %s named %r" % (kind, name))

    def press(self, kind, name):
        node = self.node(kind, name)
        action = node.queryAction()
        names = [action.getName(i) for i in range(action.nActions)]
        self.assertIn("Press", names, name)
        self.assertTrue(action.doAction(names.index("Press")), name)

    def resize(self, width, height):
        window = subprocess.run(["xdotool", "search", "--sync", "--pid", str(self.app.pid), "--name", "^Zelvar$"],
                                capture_output=True, text=True, timeout=TIMEOUT).stdout.split()[0]
        subprocess.run(["xdotool", "windowsize", "--sync", window, str(width), str(height)], check=True,
                       timeout=TIMEOUT)
        wait_for(lambda: self.window().queryComponent().getSize() == (width, height), "the window's new size")

    def showing(self, name):
        return wait_for(lambda: any(e[1] == name for e in self.screen()), name)

    # Tolerant of what it finds: it prints whatever tree the build at hand has.
    @unittest.skipUnless(DUMP, "prints the trees")
    def test_dump(self):
        self.showing("Platformani ochish")
        self.dump("The home screen")
        self.press("push-button", "Ilova haqida")
        self.showing("View licenses")
        self.dump("The About dialog")
        self.press("push-button", "View licenses")
        self.showing("Powered by Qt")
        self.dump("The licence page, wide")
        self.resize(420, 760)
        self.dump("The licence page, narrow")
        item = [e for e in self.screen() if e[0] == "list-item"][1]
        action = self.node("list-item", item[1]).queryAction()
        action.doAction(0)
        try:
            wait_for(lambda: not any(e[0] == "list-item" for e in self.screen()), "a package's texts")
        except AssertionError:
            pass
        self.dump("The licence page, narrow, a package's texts")

    @unittest.skipIf(DUMP, "the trees only")
    def test_screens_and_their_actions(self):
        press, button, frame = ("Press",), "push-button", self.window()
        focusable = frozenset({"focusable"})
        self.assertEqual((role(frame), frame.name), ("frame", "Zelvar"))
        home = [
            ("heading", "Zelvar", "", (), frozenset()),
            ("label", "Malaka oshirish va ta'lim monitoring platformasi", "", (), frozenset({"read-only"})),
            (button, "Platformani ochish", "", press, focusable),
            (button, "Ilova haqida", "", press, focusable),
            ("label", HOMEPAGE, "", (), frozenset({"read-only"})),
        ]
        self.wait_screen(home, "the home screen")

        self.press(button, "Platformani ochish")
        wait_for(self.session.opened, "the browser to be asked to open the platform")
        self.assertEqual(self.session.opened(), HOMEPAGE + "\n")

        self.press(button, "Ilova haqida")
        dialog = [
            ("dialog", "Zelvar", "", (), frozenset({"modal"})),
            ("heading", "Zelvar", "", (), frozenset()),
            ("label", "1.0.0", "", (), frozenset({"read-only"})),
            ("label", "\u00a9 2026 Zelvar", "", (), frozenset({"read-only"})),
            (button, "View licenses", "", press, focusable),
            (button, "Close", "", press, focusable),
        ]
        self.wait_screen(dialog, "the About dialog")
        # What lies behind the modal dialog is gone from the tree, not merely covered.
        behind = [n for n in everything(self.window()) if n.name in ("Platformani ochish", "Ilova haqida")]
        self.assertEqual(behind, [])

        self.press(button, "Close")
        self.wait_screen(home, "the home screen after Close")

        self.press(button, "Ilova haqida")
        self.wait_screen(dialog, "the About dialog again")
        self.press(button, "View licenses")
        header = [
            (button, "Back", "", press, focusable),
            ("heading", "Licenses", "", (), frozenset()),
            ("label", "Zelvar", "", (), frozenset({"read-only"})),
            ("label", "1.0.0", "", (), frozenset({"read-only"})),
            ("label", "\u00a9 2026 Zelvar", "", (), frozenset({"read-only"})),
            ("label", "Powered by Qt", "", (), frozenset({"read-only"})),
        ]
        wait_for(lambda: self.screen()[:len(header)] == header, "the licence page")
        self.check_licence_page(header, wide=True)
        self.assertEqual([n for n in everything(self.window()) if role(n) == "dialog"], [])

        self.resize(420, 760)
        self.check_licence_page(header, wide=False)

        self.press(button, "Back")  # from the list, narrow, to the dialog
        self.wait_screen(dialog, "the About dialog after Back")
        self.press(button, "Close")
        self.wait_screen(home, "the home screen at the end")
        # Still the one open, seconds after the press.
        self.assertEqual(self.session.opened(), HOMEPAGE + "\n")

    def check_licence_page(self, header, wide):
        screen = self.screen()
        self.assertEqual(screen[:len(header)], header)
        rest = screen[len(header):]
        self.assertEqual(rest[0][:2], ("list", ""))
        items = [e for e in rest if e[0] == "list-item"]
        self.assertGreater(len(items), 1)
        for _, name, description, acts, _ in items:
            self.assertNotIn("\n", name)
            self.assertRegex(description, COUNT, name)
            self.assertEqual(acts, ("Press",), name)
        names = [e[1] for e in items]
        texts = [e for e in rest if e[0] == "text"]
        if wide:
            # The first package's texts beside the list, named by it; a press shows another's.
            self.assertEqual([t[:2] for t in texts], [("text", names[0])])
            self.assertIn("read-only", texts[0][4])
            self.assertNotIn("editable", texts[0][4])
            self.press("list-item", names[1])
            wait_for(lambda: [e[:2] for e in self.screen() if e[0] == "text"] == [("text", names[1])],
                     "the second package's texts")
            self.assertEqual(len(self.screen()), len(screen))
            return
        # Narrow: the list alone; a press shows the package's texts alone; Back brings the list.
        self.assertEqual(texts, [])
        self.press("list-item", names[2])
        alone = [("text", names[2])]
        wait_for(lambda: [e[:2] for e in self.screen()[1:]] == [("heading", "Licenses")] + alone,
                 "the third package's texts alone")
        self.press("push-button", "Back")
        wait_for(lambda: [e[:2] for e in self.screen()] == [e[:2] for e in screen], "the list after Back")
        self.assertEqual([e[1] for e in self.screen() if "selected" in e[4]], [names[2]])


if __name__ == "__main__":
    # unittest's runner would turn pyatspi's deprecation warnings back on.
    unittest.main(argv=sys.argv[:1], verbosity=2, warnings="ignore")

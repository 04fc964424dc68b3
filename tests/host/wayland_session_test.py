# The real program on a headless Wayland compositor (sway), natively: its app id as the
# compositor reports it, its window against the same window on an X server, and a press of
# "Platformani ochish" whose activation token lets the browser take the focus (and without
# which it does not), and a click on it that asks for the token with the serial of the button's
# press, not of its release (GNOME's mutter accepts no other).
#   wayland_session_test.py ZELVAR FAKE_BROWSER APP_ID HOMEPAGE
# sway refuses to run as root: as root, sway and the programs run as "nobody", from a
# private folder that user can read (the build tree may not be readable to it).
import glob
import json
import os
import pwd
import re
import shutil
import socket
import struct
import subprocess
import sys
import tempfile
import time
import unittest

ZELVAR, FAKE_BROWSER, APP_ID, HOMEPAGE = sys.argv[1:5]
BROWSER_ID = "zelvar-fake-browser"


def wait_for(condition, timeout, what):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        value = condition()
        if value:
            return value
        time.sleep(0.1)
    raise AssertionError("timed out waiting for " + what)


class VirtualPointer:
    """A pointer of its own on the compositor's seat (wlroots' zwlr_virtual_pointer_v1), spoken
    on the wire directly: the headless session has no pointer otherwise."""

    def __init__(self, session):
        self.sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.sock.connect(os.path.join(session.env["XDG_RUNTIME_DIR"], session.env["WAYLAND_DISPLAY"]))
        self.send(1, 1, struct.pack("<I", 2))  # wl_display.get_registry -> 2
        self.send(1, 0, struct.pack("<I", 3))  # wl_display.sync -> 3
        globals_, buffer, synced = {}, b"", False
        while not synced:
            buffer += self.sock.recv(65536)
            while len(buffer) >= 8:
                sender, word = struct.unpack_from("<II", buffer)
                size = word >> 16
                if len(buffer) < size:
                    break
                body, buffer = buffer[8:size], buffer[size:]
                if sender == 2 and word & 0xFFFF == 0:  # wl_registry.global
                    name, length = struct.unpack_from("<II", body)
                    interface = body[8:8 + length - 1].decode()
                    globals_[interface] = name
                elif sender == 3:
                    synced = True
        manager = "zwlr_virtual_pointer_manager_v1"
        if manager not in globals_:
            raise AssertionError("the compositor offers no virtual pointer")
        self.send(2, 0, struct.pack("<I", globals_[manager]) + self.string(manager) + struct.pack("<II", 1, 4))
        self.send(4, 0, struct.pack("<II", 0, 5))  # create_virtual_pointer(any seat) -> 5

    @staticmethod
    def string(text):
        data = text.encode() + b"\0"
        return struct.pack("<I", len(data)) + data + b"\0" * (-len(data) % 4)

    def send(self, target, opcode, body):
        self.sock.sendall(struct.pack("<II", target, (8 + len(body)) << 16 | opcode) + body)

    def now(self):
        return int(time.monotonic() * 1000) & 0xFFFFFFFF

    def move_to(self, x, y, width, height):
        self.send(5, 1, struct.pack("<IIIII", self.now(), x, y, width, height))  # motion_absolute
        self.send(5, 4, b"")  # frame

    def button(self, pressed):
        self.send(5, 2, struct.pack("<III", self.now(), 0x110, 1 if pressed else 0))  # BTN_LEFT
        self.send(5, 4, b"")

    def close(self):
        self.send(5, 8, b"")  # destroy
        self.sock.close()


def brand_band_centre(png, session):
    """The centre of the widest band of the brand colour in a screenshot: the filled button."""
    ppm = subprocess.run(["convert", png, "-depth", "8", "ppm:-"], capture_output=True, check=True,
                         env=session.env).stdout
    header = re.match(rb"P6\s+(\d+)\s+(\d+)\s+255\s", ppm)
    width, height = int(header.group(1)), int(header.group(2))
    pixels = ppm[header.end():]
    best = (0, 0, 0)
    for y in range(height):
        row = pixels[y * width * 3:(y + 1) * width * 3]
        xs = [x for x in range(width)
              if abs(row[3 * x] - 0x0B) < 24 and abs(row[3 * x + 1] - 0x63) < 24 and abs(row[3 * x + 2] - 0xF6) < 24]
        if len(xs) > best[0]:
            best = (len(xs), (xs[0] + xs[-1]) // 2, y)
    if best[0] < 40:
        raise AssertionError("no filled button in the screenshot")
    return best[1], best[2]


class Session:
    """A sway session of its own, with a throw-away desktop in which the fake browser is
    the default for web addresses."""

    def __init__(self):
        self.root = tempfile.mkdtemp(prefix="zelvar-wayland-")
        os.chmod(self.root, 0o755)
        self.user = pwd.getpwnam("nobody") if os.geteuid() == 0 else pwd.getpwuid(os.geteuid())
        self.processes = []
        home, run = self.path("home"), self.path("run")
        for folder in (home, run, self.path("home/.config"), self.path("home/.local/share/applications"),
                       self.path("shots")):
            os.makedirs(folder, exist_ok=True)
        shutil.copy(ZELVAR, self.path("zelvar"))
        shutil.copy(FAKE_BROWSER, self.path("fake-browser.py"))
        os.chmod(self.path("zelvar"), 0o755)
        self.write("home/.local/share/applications/zelvar-test-browser.desktop",
                   "[Desktop Entry]\nType=Application\nName=Zelvar test browser\nNoDisplay=true\n"
                   "Exec=%s %s %%u\nMimeType=x-scheme-handler/http;x-scheme-handler/https;\n"
                   % (sys.executable, self.path("fake-browser.py")))
        self.write("home/.config/mimeapps.list",
                   "[Default Applications]\nx-scheme-handler/https=zelvar-test-browser.desktop\n"
                   "x-scheme-handler/http=zelvar-test-browser.desktop\n")
        # Focus follows activation only: new windows are not focused by themselves.
        self.write("sway.conf",
                   "output HEADLESS-1 resolution 1280x800 scale 1\n"
                   "default_border none\ndefault_floating_border none\n"
                   "focus_on_window_activation focus\n"
                   'no_focus [app_id="%s"]\n'
                   'for_window [app_id="%s"] floating enable\n' % (BROWSER_ID, APP_ID))
        self.write("record", "")
        os.chown(self.path("record"), self.user.pw_uid, self.user.pw_gid)
        for path in (home, run, self.path("shots")):
            for base, dirs, files in os.walk(path):
                for name in [base] + [os.path.join(base, n) for n in dirs + files]:
                    os.chown(name, self.user.pw_uid, self.user.pw_gid)
        os.chmod(run, 0o700)
        self.env = {
            "PATH": "/usr/bin:/bin:/usr/sbin:/sbin",
            "HOME": home,
            "XDG_RUNTIME_DIR": run,
            "XDG_CONFIG_HOME": self.path("home/.config"),
            "XDG_DATA_HOME": self.path("home/.local/share"),
            "XDG_DATA_DIRS": "/usr/share",
            "XDG_CACHE_HOME": self.path("home/.cache"),
            # No session bus: nothing of the real desktop, and every start runs on its own.
            "DBUS_SESSION_BUS_ADDRESS": "unix:path=" + self.path("no-bus"),
            "GIO_USE_VFS": "local",
            "GSETTINGS_BACKEND": "memory",
            "LC_ALL": "C.UTF-8",
            "ZELVAR_TEST_RECORD": self.path("record"),
        }
        try:
            self.spawn(["sway", "-c", self.path("sway.conf")],
                       {"WLR_BACKENDS": "headless", "WLR_RENDERER": "pixman", "WLR_LIBINPUT_NO_DEVICES": "1"},
                       log="sway.log")
            sockets = wait_for(lambda: glob.glob(os.path.join(run, "sway-ipc.*.sock")), 10, "sway")
            self.env["SWAYSOCK"] = sockets[0]
            wait_for(lambda: os.path.exists(os.path.join(run, "wayland-1")), 10, "the Wayland socket")
            self.env["WAYLAND_DISPLAY"] = "wayland-1"
        except BaseException:
            self.close()
            raise

    def path(self, relative):
        return os.path.join(self.root, relative)

    def write(self, relative, text):
        with open(self.path(relative), "w", encoding="utf-8") as out:
            out.write(text)

    def as_user(self, command):
        return command if os.geteuid() != 0 else ["runuser", "-u", self.user.pw_name, "--"] + command

    def spawn(self, command, extra=None, log=None):
        out = open(self.path(log), "w", encoding="utf-8") if log else subprocess.DEVNULL
        if log:
            os.chmod(self.path(log), 0o666)
        process = subprocess.Popen(self.as_user(command), env={**self.env, **(extra or {})}, cwd=self.root,
                                   stdout=out, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL)
        if log:
            out.close()
        self.processes.append(process)
        return process

    def run(self, command):
        return subprocess.run(self.as_user(command), env=self.env, cwd=self.root, check=True,
                              capture_output=True, text=True, timeout=30).stdout

    def windows(self):
        found = []

        def walk(node):
            if node.get("app_id") or node.get("shell"):
                found.append(node)
            for child in node.get("nodes", []) + node.get("floating_nodes", []):
                walk(child)

        walk(json.loads(self.run(["swaymsg", "-t", "get_tree"])))
        return {node.get("app_id"): node for node in found}

    def focused(self):
        return [app for app, node in self.windows().items() if node.get("focused")]

    def record(self):
        with open(self.path("record"), encoding="utf-8") as f:
            return f.read()

    def close(self):
        for process in reversed(self.processes):
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(5)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
        shutil.rmtree(self.root, ignore_errors=True)


def x11_screenshot(out):
    """The window on an X server of its own, as the README's screenshot is taken."""
    # Shot until two in a row are alike: the first frame is on screen.
    script = ('"$1" >/dev/null 2>&1 & app=$!; '
              "w=$(timeout 30 xdotool search --sync --onlyvisible --name '^Zelvar$' | head -n 1); "
              'for i in $(seq 100); do import -window "$w" "$2.next.png"; '
              '[ -f "$2" ] && [ "$(compare -metric AE "$2" "$2.next.png" null: 2>&1)" = 0 ] && break; '
              'mv "$2.next.png" "$2"; sleep 0.1; done; kill $app')
    xvfb_run = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support", "xvfb_run.sh")
    subprocess.run(["bash", xvfb_run, "sh", "-c", script, "sh", ZELVAR, out],
                   check=True, timeout=120, env={**os.environ, "QT_QPA_PLATFORM": "xcb", "LC_ALL": "C.UTF-8"})


def differing_share(first, second, fuzz="8%"):
    """The share of pixels that differ visibly between two images of one size."""
    result = subprocess.run(["compare", "-metric", "AE", "-fuzz", fuzz, first, second, "null:"],
                            capture_output=True, text=True, timeout=60)
    size = subprocess.run(["identify", "-format", "%w %h", first], capture_output=True, text=True,
                          check=True).stdout.split()
    return float(result.stderr.split()[0]) / (int(size[0]) * int(size[1]))


class WaylandSessionTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.session = Session()
        try:
            # WAYLAND_DEBUG: the requests and events the window exchanges, serials included.
            cls.session.spawn(["./zelvar"], {"WAYLAND_DEBUG": "1"}, log="zelvar.log")
            cls.window = wait_for(lambda: cls.session.windows().get(APP_ID), 15, "the Zelvar window")
        except BaseException:
            cls.session.close()  # unittest skips tearDownClass when this fails
            raise

    @classmethod
    def tearDownClass(cls):
        cls.session.close()

    def test_1_runs_natively_with_its_app_id(self):
        self.assertEqual(self.window["shell"], "xdg_shell")
        self.assertEqual(self.window["app_id"], APP_ID)

    def test_2_looks_as_on_x11(self):
        rect = self.window["rect"]
        wayland = self.session.path("shots/wayland.png")
        geometry = "%d,%d %dx%d" % (rect["x"], rect["y"], rect["width"], rect["height"])

        def settled():
            # Two shots in a row alike: the first frame is on screen.
            self.session.run(["grim", "-g", geometry, wayland + ".next.png"])
            same = os.path.exists(wayland) and differing_share(wayland, wayland + ".next.png", fuzz="0%") == 0
            os.replace(wayland + ".next.png", wayland)
            return same

        wait_for(settled, 30, "the Wayland window to settle")
        x11 = self.session.path("x11.png")
        x11_screenshot(x11)
        size = subprocess.run(["identify", "-format", "%wx%h", x11], capture_output=True, text=True,
                              check=True).stdout
        self.assertEqual("%dx%d" % (rect["width"], rect["height"]), size, "the window's size differs")
        share = differing_share(wayland, x11)
        print("differing pixels: %.4f%%" % (100 * share), file=sys.stderr)
        self.assertLess(share, 0.002)

    def test_3_press_hands_a_token_that_lets_the_browser_to_the_front(self):
        # Each case: whether the browser keeps the token, and who must have the focus then.
        for keeps_token, focused in ((True, BROWSER_ID), (False, APP_ID)):
            with self.subTest(keeps_token=keeps_token):
                if BROWSER_ID in self.session.windows():
                    self.session.run(["swaymsg", '[app_id="%s"] kill' % BROWSER_ID])
                    wait_for(lambda: BROWSER_ID not in self.session.windows(), 10, "the browser to close")
                self.session.run(["swaymsg", '[app_id="%s"] focus' % APP_ID])
                if not keeps_token:
                    self.session.write("drop-token", "")
                before = self.session.record().count("address=")
                asked = self.session.record().count("focus-asked")
                # A virtual keyboard's first key comes a second after it starts; the open
                # button holds the keyboard focus.
                self.session.run(["wtype", "-s", "1000", "-k", "space"])
                wait_for(lambda: self.session.record().count("address=") > before, 10, "the browser")
                launch = self.session.record().split("address=")[-1].splitlines()
                self.assertEqual(launch[0], HOMEPAGE)
                token = launch[1].split("=", 1)[1]
                self.assertNotEqual(token, "", "no activation token")
                self.assertEqual(launch[2], "DESKTOP_STARTUP_ID=" + token)
                # The program turns Qt's own decorations off for itself where sway draws them.
                self.assertEqual(launch[3], "QT_WAYLAND_DISABLE_WINDOWDECORATION=unset")
                wait_for(lambda: BROWSER_ID in self.session.windows(), 10, "the browser's window")
                wait_for(lambda: self.session.record().count("focus-asked") > asked, 10,
                         "the browser's focus request")
                if focused == BROWSER_ID:
                    wait_for(lambda: self.session.focused() == [focused], 10, "the browser's focus")
                self.assertEqual(self.session.focused(), [focused])

    def test_4_click_asks_for_the_token_with_the_press_serial(self):
        if os.path.exists(self.session.path("drop-token")):
            os.remove(self.session.path("drop-token"))
        if BROWSER_ID in self.session.windows():
            self.session.run(["swaymsg", '[app_id="%s"] kill' % BROWSER_ID])
            wait_for(lambda: BROWSER_ID not in self.session.windows(), 10, "the browser to close")
        self.session.run(["swaymsg", '[app_id="%s"] focus' % APP_ID])
        rect = self.session.windows()[APP_ID]["rect"]
        shot = self.session.path("shots/click.png")
        self.session.run(["grim", "-g", "%d,%d %dx%d" % (rect["x"], rect["y"], rect["width"], rect["height"]), shot])
        x, y = brand_band_centre(shot, self.session)
        before = self.session.record().count("address=")
        # What the window takes from the pointer, as its WAYLAND_DEBUG log has it (libwayland names
        # objects interface@id, from 1.23 on interface#id).
        def seen(pattern):
            with open(self.session.path("zelvar.log"), encoding="utf-8", errors="replace") as f:
                return len(re.findall(pattern, f.read()))
        pointers = seen(r"wl_seat[@#]\d+\.get_pointer\(")
        focus_asks = self.session.record().count("focus-asked")
        pointer = VirtualPointer(self.session)
        try:
            wait_for(lambda: seen(r"wl_seat[@#]\d+\.get_pointer\(") > pointers, 10,
                     "the window's wl_pointer for the new device")
            moves = seen(r"wl_pointer[@#]\d+\.(?:enter|motion)\(")
            pointer.move_to(rect["x"] + x, rect["y"] + y, 1280, 800)
            wait_for(lambda: seen(r"wl_pointer[@#]\d+\.(?:enter|motion)\(") > moves, 10, "the pointer over the button")
            presses = seen(r"wl_pointer[@#]\d+\.button\(\d+, \d+, 272, 1\)")
            pointer.button(True)
            # As a hand clicks: the release comes once the window has the press.
            wait_for(lambda: seen(r"wl_pointer[@#]\d+\.button\(\d+, \d+, 272, 1\)") > presses, 10, "the press")
            pointer.button(False)
            wait_for(lambda: self.session.record().count("address=") > before, 10, "the browser")
        finally:
            pointer.close()
        with open(self.session.path("zelvar.log"), encoding="utf-8", errors="replace") as f:
            log = f.read()
        # libwayland's debug log names objects interface@id, from 1.23 on interface#id.
        buttons = re.findall(r"wl_pointer[@#]\d+\.button\((\d+), \d+, 272, (\d)\)", log)
        asked = re.findall(r"-> xdg_activation_token_v1[@#]\d+\.set_serial\((\d+), wl_seat[@#]\d+\)", log)
        self.assertEqual([state for _, state in buttons][-2:], ["1", "0"], "no click reached the window")
        self.assertTrue(asked, "the token was asked for without a serial")
        press, release = buttons[-2][0], buttons[-1][0]
        self.assertNotEqual(press, release)
        self.assertEqual(asked[-1], press, "asked with serial %s; the press was %s, the release %s"
                         % (asked[-1], press, release))
        wait_for(lambda: BROWSER_ID in self.session.windows(), 10, "the browser's window")
        wait_for(lambda: self.session.record().count("focus-asked") > focus_asks, 10, "the browser's focus request")
        self.assertEqual(self.session.focused(), [BROWSER_ID])


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)

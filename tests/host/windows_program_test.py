#!/usr/bin/env python3
"""windows_program_test.py SCENARIO ZELVAR PROBE OBJDUMP APPID VERSION -- EMULATOR...

The built zelvar.exe as Windows (here Wine) sees it; EMULATOR runs a Windows program (wine_run.sh).
  resources     the PE flags, the manifest (as text and as the loader reads it) and the
                version resource
  squatter      a process that holds the single-instance name and a window of its class, but is
                not this program: a start passes it over (never asks it) and shows its own window
  second-start  a second start while another program has the keyboard (over the first start's
                window, or with that window minimized) ends with status 0, and the first start's
                window takes the foreground and the keyboard focus
"""
import os
import subprocess
import sys
import threading
import time
import xml.etree.ElementTree as ET

scenario, zelvar, probe, objdump, app_id, version = sys.argv[1:7]
assert sys.argv[7] == "--"
emulator = sys.argv[8:]
BOUND = 60  # seconds for anything Wine does; the waits end as soon as their condition holds

failures = []


def check(ok, what):
    print(("ok   " if ok else "FAIL ") + what, flush=True)
    if not ok:
        failures.append(what)


def run(*args, timeout=BOUND):
    done = subprocess.run(emulator + list(args), capture_output=True, text=True, timeout=timeout,
                          stdin=subprocess.DEVNULL)
    return done.returncode, done.stdout, done.stderr


def values(text):
    """The probe's key=value lines, a list per key."""
    found = {}
    for line in text.splitlines():
        key, sep, value = line.partition("=")
        if sep:
            found.setdefault(key, []).append(value.strip())
    return found


class Program:
    """A Windows program running under the emulator, its output lines gathered as they come."""

    def __init__(self, *args):
        self.process = subprocess.Popen(emulator + list(args), stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                        stderr=subprocess.PIPE, text=True)
        self.lines = {"out": [], "err": []}
        self.changed = threading.Condition()
        for name, stream in (("out", self.process.stdout), ("err", self.process.stderr)):
            threading.Thread(target=self._read, args=(name, stream), daemon=True).start()

    def _read(self, name, stream):
        for line in stream:
            with self.changed:
                self.lines[name].append(line.rstrip("\n"))
                self.changed.notify_all()

    def wait_line(self, text, bound=BOUND):
        with self.changed:
            return self.changed.wait_for(lambda: any(text in line for line in self.lines["out"]), bound)

    def err(self):
        with self.changed:
            return "\n".join(self.lines["err"])

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
        try:
            self.process.wait(10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()


def eventually(condition, bound=BOUND):
    """Polls `condition` (each call is a probe run, itself the pause) until true or the bound."""
    deadline = time.monotonic() + bound
    while True:
        result = condition()
        if result or time.monotonic() > deadline:
            return result


def zelvar_windows(command="windows"):
    """["PID STATE", ...] for the program's windows."""
    _, out, _ = run(probe, command, os.path.basename(zelvar))
    found = [w.split(" ") for w in values(out).get("window", [])]
    return [f"{w[0]} {w[-1]}" for w in found if w[1:-1] == ["Zelvar"]]


def resources():
    out = subprocess.run([objdump, "-p", zelvar], capture_output=True, text=True, check=True).stdout
    flags = out.split("DllCharacteristics", 1)[1].split("SizeOfStackReserve", 1)[0].split()
    for flag in ("TERMINAL_SERVICE_AWARE", "NX_COMPAT", "DYNAMIC_BASE", "HIGH_ENTROPY_VA"):
        check(flag in flags, f"the PE header says {flag}")
    check("Subsystem\t\t00000002\t(Windows GUI)" in out, "a GUI program (no console window)")

    rc, out, err = run(probe, "manifest", zelvar)
    check(rc == 0, f"the loader takes the manifest ({out.strip()[:200]} {err.strip()[:200]})")
    loader = values(out.split("xml=", 1)[0])
    for key, expected in (("runlevel", ["asInvoker"]), ("uiaccess", ["0"]),
                          ("supportedOS", ["{8E0F7A12-BFB3-4FE8-B9A5-48FD50A15A9A}"]),
                          ("dpiAwareness", ["PerMonitorV2"]), ("longPathAware", ["true"])):
        check([v.upper() for v in loader.get(key, [])] == [e.upper() for e in expected],
              f"the loader reads {key} = {expected} (got {loader.get(key)})")
    check("activeCodePage" not in loader, "no ANSI code page of its own")

    # The text itself, strictly: a manifest Windows cannot parse stops the program from starting.
    root = ET.fromstring(out.split("xml=", 1)[1].encode())
    ns = {"v1": "urn:schemas-microsoft-com:asm.v1", "v3": "urn:schemas-microsoft-com:asm.v3",
          "c": "urn:schemas-microsoft-com:compatibility.v1",
          "ws16": "http://schemas.microsoft.com/SMI/2016/WindowsSettings"}
    identity = root.find("v1:assemblyIdentity", ns)
    check(identity is not None and identity.get("name") == app_id and identity.get("version") == version + ".0"
          and identity.get("processorArchitecture") == "amd64", "the manifest names the program and its version")
    level = root.find("v3:trustInfo/v3:security/v3:requestedPrivileges/v3:requestedExecutionLevel", ns)
    check(level is not None and level.get("level") == "asInvoker" and level.get("uiAccess") == "false",
          "the manifest asks for the user's own rights")
    check([e.get("Id") for e in root.findall("c:compatibility/c:application/c:supportedOS", ns)]
          == ["{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"], "the manifest supports Windows 10 and 11")
    settings = root.find("v3:application/v3:windowsSettings", ns)
    check(settings is not None and settings.findtext("ws16:dpiAwareness", namespaces=ns) == "PerMonitorV2"
          and settings.findtext("ws16:longPathAware", namespaces=ns) == "true",
          "the manifest declares PerMonitorV2 and long paths")

    rc, out, _ = run(probe, "version", zelvar)
    info = values(out)
    check(rc == 0 and info.get("fixed") == [version + ".0"], f"the file version is {version}.0 ({info.get('fixed')})")
    for key, expected in (("ProductName", "Zelvar"), ("ProductVersion", version), ("FileVersion", version),
                          ("OriginalFilename", "zelvar.exe")):
        check(info.get(key) == [expected], f"the version resource's {key} is {expected} ({info.get(key)})")


def squatter():
    # The name held with the system's default owner, then with the one a genuine start sets: the
    # start sees through the first at the name, through the second at the window's process.
    for kind, reason in (("plain", "the single instance's name is held by another user or program"),
                         ("owned", "passing over the running window of process")):
        impostor = Program(probe, "squat", app_id, kind)
        start = None
        try:
            check(impostor.wait_line("ready"), f"an impostor holds the name ({kind}) and a window of the class")
            start = Program(zelvar)
            shown = eventually(zelvar_windows)
            check(len(shown) == 1, f"the start shows its own window ({shown})")
            check(reason in start.err(), f"and says why on stderr ({start.err()!r})")
            check(not impostor.wait_line("asked", 0), "the impostor was never asked for the window")
        finally:
            if start:
                start.stop()
            impostor.stop()


def second_start():
    first = Program(zelvar)
    try:
        shown = eventually(zelvar_windows)
        check(len(shown) == 1, f"the first start shows its window ({shown})")
        first_pid = shown[0].split(" ")[0] if shown else "?"
        for case in ("covered", "minimized"):
            other = Program(probe, "hold-focus")
            try:
                check(other.wait_line("ready"), f"{case}: another program has the foreground")
                if case == "minimized":
                    check(zelvar_windows("minimize") == [f"{first_pid} minimized"], f"{case}: the window is minimized")
                rc, _, err = run(zelvar)
                check(rc == 0, f"{case}: the second start ends with status 0 ({rc}, {err.strip()!r})")

                def handed_over():
                    _, out, _ = run(probe, "foreground")
                    now = values(out)
                    expected = [f"zelvar.exe {first_pid}"]
                    return now if now.get("foreground") == expected and now.get("focus") == expected else None

                check(eventually(handed_over) is not None,
                      f"{case}: the first start's window has the foreground and the keyboard focus")
                check(zelvar_windows() == [f"{first_pid} normal"], f"{case}: it is the only window, and not minimized")
            finally:
                other.stop()
    finally:
        first.stop()


if scenario != "resources":
    # Wine's desktop process for this X server starts with the first program that lists windows,
    # and keeps that program's output open: start it with none, or reading a probe's output
    # never ends.
    subprocess.run(emulator + [probe, "windows", "none"], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, timeout=BOUND, check=True)
{"resources": resources, "squatter": squatter, "second-start": second_start}[scenario]()
if failures:
    print(f"{len(failures)} check(s) failed", flush=True)
    sys.exit(1)

#!/usr/bin/env python3
"""Every shared library the program ships or links directly has a licence entry.

licensed_libraries_test.py MANIFEST linux PROGRAM: the ELF program's NEEDED libraries.
licensed_libraries_test.py MANIFEST windows BUNDLE: every DLL in the bundle folder.
Each must be named in the "libraries" of a package of licenses/manifest.json that has notices
for that platform. Prints what has none and fails.
"""
import json
import os
import subprocess
import sys


def needed(program):
    out = subprocess.run(["readelf", "-d", program], check=True, capture_output=True, text=True).stdout
    return [line.split("[", 1)[1].rstrip("]") for line in out.splitlines() if "(NEEDED)" in line]


def shipped_dlls(bundle):
    found = []
    for top, _, names in os.walk(bundle):
        for name in names:
            if name.lower().endswith(".dll"):
                found.append(os.path.relpath(os.path.join(top, name), bundle).replace(os.sep, "/"))
    return found


def main(manifest_path, platform, target):
    with open(manifest_path, encoding="utf-8") as f:
        packages = json.load(f)["packages"]
    owners = {}
    for package in packages:
        notices = package.get("notices", {})
        if platform not in notices and "all" not in notices:
            continue
        for library in package.get("libraries", {}).get(platform, []):
            owners[library] = package["name"]
    libraries = needed(target) if platform == "linux" else shipped_dlls(target)
    if not libraries:
        sys.exit(f"FAIL no libraries found for {target}")
    missing = [name for name in libraries if name not in owners]
    for name in libraries:
        print(f"{'ok  ' if name in owners else 'FAIL'} {name}: {owners.get(name, 'no licence entry')}")
    if missing:
        sys.exit(f"FAIL {len(missing)} of {len(libraries)} libraries have no licence entry: name each in the"
                 f" \"libraries\" of its package in {manifest_path}, with the package's notices")


if __name__ == "__main__":
    if len(sys.argv) != 4 or sys.argv[2] not in ("linux", "windows"):
        sys.exit(__doc__.strip().splitlines()[2])
    main(*sys.argv[1:])

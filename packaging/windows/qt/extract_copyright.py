#!/usr/bin/env python3
"""Writes the copyright lines of the Qt Base code that the Windows bundle ships.

Reads Debian's copyright file of qt6-base (the source the Windows Qt is built from) and keeps,
in the same format, the paragraphs that cover Qt Core, Gui, Widgets and the Windows platform
plug-in, with the stand-alone licence paragraphs they name. The code of other projects compiled
into Qt has entries of its own in licenses/manifest.json, so src/3rdparty is left out, as are
documentation, examples, tests and build scripts, none of which ships. Debian's pointers to
/usr/share/common-licenses are dropped: the bundle carries the LGPL and GPL texts beside this.
Usage: extract_copyright.py DEBIAN_COPYRIGHT OUT
"""
import re
import sys

SHIPPED = ("src/corelib/", "src/gui/", "src/widgets/", "src/plugins/platforms/windows/")
NOT_SHIPPED = re.compile(r"3rdparty|/doc/|snippets|\.qdoc$|\.cmake(\.in)?$|\.(pl|py|bat|ps1|sh)$")


def shipped(pattern):
    return pattern == "*" or (pattern.startswith(SHIPPED) and not NOT_SHIPPED.search(pattern))


def field(paragraph, name):
    match = re.search(rf"^{name}:(.*(?:\n[ \t].*)*)", paragraph, re.M)
    return match.group(1) if match else None


def main(source, target):
    with open(source, encoding="utf-8") as f:
        paragraphs = f.read().strip().split("\n\n")
    kept, names = [], []
    for p in paragraphs[1:]:
        files = field(p, "Files")
        if files is None:
            continue
        patterns = [x for x in files.split() if shipped(x)]
        if not patterns:
            continue
        license_ = field(p, "License").strip().splitlines()[0]
        copyright_ = field(p, "Copyright").rstrip()
        files_text = "\n       ".join(patterns)
        kept.append(f"Files: {files_text}\nCopyright:{copyright_}\nLicense: {license_}")
        for name in re.split(r"\s+(?:or|and)\s+", license_):
            if name not in names:
                names.append(name)
    texts = []
    for name in names:
        for p in paragraphs:
            if p.startswith(f"License: {name}\n"):
                lines = p.splitlines()
                cut = next((i for i, line in enumerate(lines) if "Debian" in line and "complete text" in line), len(lines))
                while cut > 1 and lines[cut - 1].strip() == ".":
                    cut -= 1
                texts.append("\n".join(lines[:cut]))
                break
        else:
            sys.exit(f"extract_copyright: no licence paragraph for {name!r} in {source}")
    header = ("Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
              "Upstream-Name: Qt Base (qtbase-everywhere-src)\n"
              "Source: https://download.qt.io/archive/qt/6.4/6.4.2/submodules/\n"
              "Comment: The paragraphs of Debian's copyright file of qt6-base 6.4.2+dfsg-10 that\n"
              " cover Qt Core, Qt Gui, Qt Widgets and the Windows platform plug-in.")
    with open(target, "w", encoding="utf-8") as f:
        f.write("\n\n".join([header] + kept + texts) + "\n")


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__.strip().splitlines()[-1])
    main(sys.argv[1], sys.argv[2])

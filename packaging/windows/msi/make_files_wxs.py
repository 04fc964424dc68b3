#!/usr/bin/env python3
"""Writes the MSI's payload fragment: a component for each file of the staged folder.

Each file is the key path of its own component, whose id and GUID follow from its path in the
folder and the flavour, so that the same payload always gives the same package. Their group is
"Payload", under the directory INSTALLDIR of zelvar.wxs.
STAGED_DIR is relative, as wixl is given it.
Usage: make_files_wxs.py STAGED_DIR SCOPE OUT
"""
import hashlib
import os
import sys
import uuid
from xml.sax.saxutils import quoteattr

NAMESPACE = uuid.UUID("7c0e3c51-6a7a-4d0e-9a53-2a8f0c6a1f47")


def ident(prefix, relative):
    return prefix + hashlib.sha256(relative.encode()).hexdigest()[:32].upper()


def main(staged, scope, out):
    # wixl takes sources relative to the folder it runs in, never absolute.
    source = staged.rstrip("/")
    if os.path.isabs(source):
        sys.exit("make_files_wxs: STAGED_DIR must be relative to where wixl runs")
    staged = os.path.abspath(staged)
    lines = []
    refs = []

    def walk(folder, depth):
        relative_folder = os.path.relpath(folder, staged)
        entries = sorted(os.listdir(folder))
        for name in entries:
            path = os.path.join(folder, name)
            relative = os.path.relpath(path, staged).replace(os.sep, "/")
            pad = "  " * depth
            if os.path.isdir(path):
                lines.append(f'{pad}<Directory Id="{ident("dir", relative)}" Name={quoteattr(name)}>')
                walk(path, depth + 1)
                lines.append(f"{pad}</Directory>")
            elif os.path.isfile(path):
                component = ident("cmp", relative)
                guid = str(uuid.uuid5(NAMESPACE, f"{scope}/{relative}")).upper()
                lines.append(f'{pad}<Component Id="{component}" Guid="{guid}" Win64="yes">')
                lines.append(f'{pad}  <File Id="{ident("fil", relative)}" Name={quoteattr(name)} '
                             f'KeyPath="yes" Source={quoteattr(source + "/" + relative)}/>')
                lines.append(f"{pad}</Component>")
                refs.append(component)
        if relative_folder == "." and not entries:
            sys.exit(f"make_files_wxs: {staged} is empty")

    walk(staged, 3)
    with open(out, "w", encoding="utf-8") as f:
        f.write('<?xml version="1.0" encoding="utf-8"?>\n'
                '<Wix xmlns="http://schemas.microsoft.com/wix/2006/wi">\n'
                '  <Fragment>\n'
                '    <DirectoryRef Id="INSTALLDIR">\n')
        f.write("\n".join(lines) + "\n")
        f.write('    </DirectoryRef>\n'
                '    <ComponentGroup Id="Payload">\n')
        f.write("".join(f'      <ComponentRef Id="{c}"/>\n' for c in refs))
        f.write('    </ComponentGroup>\n'
                '  </Fragment>\n'
                '</Wix>\n')


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit(__doc__.strip().splitlines()[-1])
    main(*sys.argv[1:])

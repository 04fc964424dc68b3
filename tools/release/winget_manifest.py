#!/usr/bin/env python3
"""Writes the Windows Package Manager manifest of a release (multi-file, schema 1.10.0) from its
built installers: one entry per installer, with its SHA-256, scope, silent switches and codes."""
import argparse
import hashlib
import pathlib

import yaml

PACKAGE = "Zelvar.Zelvar"
SCHEMA = "1.10.0"
LOCALE = "en-US"
SWITCHES = {
    "msi": {"Silent": "/quiet /norestart", "SilentWithProgress": "/passive /norestart"},
    "nullsoft": {"Silent": "/S", "SilentWithProgress": "/S"},
}


def sha256(path):
    digest = hashlib.sha256()
    with open(path, "rb") as f:
        for block in iter(lambda: f.read(1 << 20), b""):
            digest.update(block)
    return digest.hexdigest().upper()


def installer(line, url):
    kind, scope, path, product_code, upgrade_code, *custom = line.split(",")
    if kind not in SWITCHES or scope not in ("machine", "user") or not product_code:
        raise SystemExit(f"winget_manifest: bad installer '{line}' (kind,scope,file,product code,upgrade code[,switches])")
    path = pathlib.Path(path)
    switches = dict(SWITCHES[kind])
    if custom and custom[0]:
        switches["Custom"] = custom[0]
    entry = {
        "Architecture": "x64",
        "InstallerType": kind,
        "Scope": scope,
        "InstallerUrl": f"{url}/{path.name}",
        "InstallerSha256": sha256(path),
        "InstallerSwitches": switches,
        "UpgradeBehavior": "install",
        "ProductCode": product_code,
    }
    if upgrade_code:
        entry["AppsAndFeaturesEntries"] = [{"ProductCode": product_code, "UpgradeCode": upgrade_code}]
    return entry


def write(path, kind, body):
    header = f"# yaml-language-server: $schema=https://aka.ms/winget-manifest.{kind}.{SCHEMA}.schema.json\n\n"
    text = yaml.safe_dump(body | {"ManifestType": kind, "ManifestVersion": SCHEMA},
                          sort_keys=False, allow_unicode=True, width=100)
    path.write_text(header + text, encoding="utf-8")


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--version", required=True)
    parser.add_argument("--url", required=True, help="the folder the installers are published in")
    parser.add_argument("--date", required=True, help="the release date, YYYY-MM-DD")
    parser.add_argument("--out", required=True, type=pathlib.Path)
    parser.add_argument("--installer", action="append", required=True,
                        help="kind,scope,file,product code,upgrade code[,switches the scope adds]")
    args = parser.parse_args()

    args.out.mkdir(parents=True, exist_ok=True)
    ids = {"PackageIdentifier": PACKAGE, "PackageVersion": args.version}
    write(args.out / f"{PACKAGE}.yaml", "version", ids | {"DefaultLocale": LOCALE})
    write(args.out / f"{PACKAGE}.installer.yaml", "installer", ids | {
        "MinimumOSVersion": "10.0.0.0",
        "ReleaseDate": args.date,
        "Installers": [installer(line, args.url.rstrip("/")) for line in args.installer],
    })
    write(args.out / f"{PACKAGE}.locale.{LOCALE}.yaml", "defaultLocale", ids | {
        "PackageLocale": LOCALE,
        "Publisher": "Zelvar",
        "PublisherUrl": "https://zelvar.uz",
        "PackageName": "Zelvar",
        "PackageUrl": "https://zelvar.uz",
        "License": "MIT",
        "Copyright": "© 2026 Zelvar",
        "ShortDescription": "Desktop launcher of the Zelvar platform for professional development and education monitoring",
        "Description": "Malaka oshirish va ta'lim monitoring platformasi. Zelvar opens the platform in the web browser.",
        "Moniker": "zelvar",
        "Tags": ["education", "teachers", "uzbekistan"],
    })


if __name__ == "__main__":
    main()

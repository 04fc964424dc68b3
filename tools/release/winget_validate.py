#!/usr/bin/env python3
"""Checks a folder of winget manifests against the JSON schemas of their ManifestVersion: every
file valid, one version, one installer and one defaultLocale manifest, all of one package."""
import json
import pathlib
import sys

import jsonschema
import yaml


def main():
    if len(sys.argv) != 3:
        raise SystemExit("usage: winget_validate.py MANIFEST_DIR SCHEMA_DIR")
    manifests, schemas = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
    seen, errors = {}, []
    for path in sorted(manifests.glob("*.yaml")):
        # Through JSON, as winget reads it: a YAML date or number where a string belongs fails here.
        data = json.loads(json.dumps(yaml.safe_load(path.read_text(encoding="utf-8"))))
        kind = data.get("ManifestType")
        schema_file = schemas / f"manifest.{kind}.{data.get('ManifestVersion')}.json"
        if not schema_file.is_file():
            errors.append(f"{path.name}: no schema {schema_file.name}")
            continue
        schema = json.loads(schema_file.read_text(encoding="utf-8"))
        validator = jsonschema.validators.validator_for(schema)(schema)
        for error in validator.iter_errors(data):
            errors.append(f"{path.name}: {'/'.join(map(str, error.absolute_path)) or '(top)'}: {error.message}")
        seen.setdefault(kind, []).append((data.get("PackageIdentifier"), data.get("PackageVersion")))
    for kind in ("version", "installer", "defaultLocale"):
        if len(seen.get(kind, [])) != 1:
            errors.append(f"expected one {kind} manifest, found {len(seen.get(kind, []))}")
    if len({ids for entries in seen.values() for ids in entries}) > 1:
        errors.append(f"the manifests name different packages or versions: {seen}")
    for line in errors:
        print(f"winget: {line}", file=sys.stderr)
    if errors:
        sys.exit(1)
    print(f"winget: {len(list(manifests.glob('*.yaml')))} manifests valid against schema {schemas.name}")


if __name__ == "__main__":
    main()

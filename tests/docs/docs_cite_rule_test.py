#!/usr/bin/env python3
"""What the docs check takes for a citation: stale ones found, build and system paths left alone."""
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import docs_cite_test  # noqa: E402

README = """# Fixture
![shot](docs/shot.png) [gone](docs/gone.md) [web](https://example.org/x.md) [here](#top)
<img src="docs/missing.png" alt="">
Run `scripts/tool --fast`, then `scripts/old`; `src/real.cpp` and `src/` exist, `src/gone.h` not.
Left alone: `build/bin/zelvar`, `/usr/share/doc/x`, `share/icons/`, `Zelvar-<v>.msi`, `*_corpus/`,
`$HOME/x`, `~/.local`, `C:\\Program Files`, `docs/*.md`.
Bare names: `real.cpp`, `button_test.cpp`, `lib.so`, `org.example.Name`.
Tests: `good_test`, `good_fuzz`, `group_test.*`, `stale_tests`, `zelvar_add_thing_test`.

```sh
export X=$(scripts/tool | tail -n 1)
cp src/nowhere.conf ~/.config/
```
"""
DOC = "[up](../README.md) [sibling](other.md) `src/real.cpp`\n"


class DocsCiteRuleTest(unittest.TestCase):
    def test_finds_what_is_stale_and_nothing_else(self):
        with tempfile.TemporaryDirectory() as root:
            files = {
                "README.md": README,
                "docs/a.md": DOC,
                "docs/shot.png": "",
                "scripts/tool": "",
                "src/real.cpp": "",
                "cmake/Testing.cmake": "function(zelvar_add_thing_test)\nendfunction()\n",
                "build/bin/zelvar": "",
            }
            for name, text in files.items():
                os.makedirs(os.path.join(root, os.path.dirname(name)), exist_ok=True)
                with open(os.path.join(root, name), "w", encoding="utf-8") as f:
                    f.write(text)
            tests = {"good_test", "good_fuzz", "group_test.options", "group_test.twice"}
            found = docs_cite_test.check(root, tests)
        self.assertEqual(found, [
            "README.md:2: link to docs/gone.md, which does not exist",
            "README.md:3: link to docs/missing.png, which does not exist",
            "README.md:4: scripts/old does not exist",
            "README.md:4: src/gone.h does not exist",
            "README.md:7: no file is named button_test.cpp",
            "README.md:8: no test is named stale_tests",
            "README.md:12: src/nowhere.conf does not exist",
            "docs/a.md:1: link to other.md, which does not exist",
        ])


if __name__ == "__main__":
    unittest.main()

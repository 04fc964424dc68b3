#!/usr/bin/env python3
"""Fails for every file, folder, script or test that the documents cite and that does not exist.

    docs_cite_test.py SOURCE_DIR [--ctest CTEST --build-dir DIR]

The documents are README.md, CONTRIBUTING.md and docs/*.md under SOURCE_DIR. A citation is:
- the target of a Markdown link or of an HTML src/href, taken from the document's own folder
  (addresses with a scheme and anchors within a page are left alone);
- a word in `code` or in a fenced block that names a path of the source tree: it has a slash
  and its first part is an entry at the top of the tree (src/, tests/, scripts/, .ci/, ...).
  Paths of build trees, installed systems and bundles (build/, /usr/..., bin/...) begin
  otherwise and are left alone, as are words with placeholders (<v>, *, $VAR, ..., ~);
- a bare file name with a source or script suffix (.cpp, .h, .sh, .py, .cmake, ...), which
  some file of the tree must bear;
- a word ending in _test, _tests or _fuzz (optionally followed by .*), which must name a CTest
  test of the build (or a CMake function of cmake/), checked when the build is given.
"""
import argparse
import os
import re
import subprocess
import sys

SUFFIXES = {".cpp", ".h", ".mm", ".c", ".sh", ".py", ".cmake", ".json", ".md", ".txt", ".in",
            ".conf", ".supp", ".png"}
# Entries at the top of a checkout that are made, not written.
MADE = re.compile(r"^(build.*|node_modules|dist|stage|\.git|Testing)$")
PLACEHOLDER = re.compile(r"[<>*$…~%\\{}?@]|\.\.\.|://")
TEST_NAME = re.compile(r"^[a-z][a-z0-9_]*_(test|tests|fuzz)(\.\*)?$")
LINK = re.compile(r"\]\(([^)\s]+)(?:\s+\"[^\"]*\")?\)|\b(?:src|href)=\"([^\"]+)\"")
SPLIT = re.compile(r"[\s\"'=(),;|`]+")


def documents(root):
    names = ["README.md", "CONTRIBUTING.md"]
    docs = os.path.join(root, "docs")
    if os.path.isdir(docs):
        names += sorted("docs/" + n for n in os.listdir(docs) if n.endswith(".md"))
    return [n for n in names if os.path.isfile(os.path.join(root, n))]


def tree_files(root):
    names = set()
    for folder, dirs, files in os.walk(root):
        if folder == root:
            dirs[:] = [d for d in dirs if not MADE.match(d)]
        names.update(files)
    return names


def ctest_names(ctest, build_dir):
    out = subprocess.run([ctest, "--test-dir", build_dir, "-N"], capture_output=True, text=True,
                         check=True).stdout
    return set(re.findall(r"Test\s+#\d+:\s+(\S+)", out))


def cmake_functions(root):
    found = set()
    cmake = os.path.join(root, "cmake")
    for name in os.listdir(cmake) if os.path.isdir(cmake) else []:
        if name.endswith(".cmake"):
            with open(os.path.join(cmake, name), encoding="utf-8") as f:
                found.update(re.findall(r"^\s*(?:function|macro)\((\w+)", f.read(), re.M | re.I))
    return found


def spans(text):
    """(line number, text) of each code span and each line of a fenced block."""
    fenced = False
    for number, line in enumerate(text.splitlines(), 1):
        if line.lstrip().startswith("```"):
            fenced = not fenced
            continue
        if fenced:
            yield number, line
        else:
            for m in re.finditer(r"`([^`]+)`", line):
                yield number, m.group(1)


def check(root, tests):
    top = {e for e in os.listdir(root) if not MADE.match(e)}
    files = tree_files(root)
    functions = cmake_functions(root)
    problems = []
    for doc in documents(root):
        with open(os.path.join(root, doc), encoding="utf-8") as f:
            text = f.read()
        here = os.path.dirname(doc)
        for number, line in enumerate(text.splitlines(), 1):
            for m in LINK.finditer(line):
                target = (m.group(1) or m.group(2)).split("#")[0]
                if not target or re.match(r"^[a-z][a-z0-9+.-]*:", target):
                    continue
                if not os.path.exists(os.path.join(root, here, target)):
                    problems.append(f"{doc}:{number}: link to {target}, which does not exist")
        for number, span in spans(text):
            for word in SPLIT.split(span):
                word = word.rstrip(".,:;")
                if not word or word.startswith(("/", "-")) or PLACEHOLDER.search(word):
                    continue
                if "/" in word:
                    first = word.removeprefix("./").split("/")[0]
                    if first in top and not os.path.exists(os.path.join(root, word)):
                        problems.append(f"{doc}:{number}: {word} does not exist")
                elif os.path.splitext(word)[1] in SUFFIXES and word[0] != ".":
                    if word not in files:
                        problems.append(f"{doc}:{number}: no file is named {word}")
                elif tests is not None and TEST_NAME.match(word):
                    name = word.removesuffix(".*")
                    known = name in tests or name in functions or (
                        word.endswith(".*") and any(t.startswith(name + ".") for t in tests))
                    if not known:
                        problems.append(f"{doc}:{number}: no test is named {word}")
    return problems


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("source_dir")
    parser.add_argument("--ctest")
    parser.add_argument("--build-dir")
    args = parser.parse_args()
    tests = ctest_names(args.ctest, args.build_dir) if args.ctest and args.build_dir else None
    problems = check(os.path.abspath(args.source_dir), tests)
    for p in problems:
        print(p)
    if tests is None:
        print("docs_cite_test: no build given, test names not checked")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Every path of the repository that README.md and HACKING.md name exists.

  paths_test.py SOURCE_DIR

A path is a code span or a link target that starts with a top-level entry
of the tree (`app/tick.cpp`, `tests/web/`), or a file name with one of the
tree's extensions (`soundfont_view.h`), which must then be somewhere in the
tree. Upper-case words stand for any name (`tests/scenarios/NAME.vsim`), as
does `*`. Build folders (`build/`, `build-web/…`) are not the tree's.
"""
import fnmatch
import os
import re
import subprocess
import sys
import unittest

ROOT = None
DOCS = ("README.md", "HACKING.md")
EXTENSIONS = (".h", ".cpp", ".cmake", ".py", ".sh", ".md", ".txt", ".in", ".js", ".json",
              ".html", ".supp", ".vsim", ".expected", ".rc", ".manifest")


def tree_files(root):
    try:
        out = subprocess.run(["git", "-C", root, "ls-files"], check=True, capture_output=True,
                             text=True).stdout
        files = out.split("\n")
    except (OSError, subprocess.CalledProcessError):
        files = [os.path.relpath(os.path.join(d, f), root)
                 for d, _, names in os.walk(root) if "/build" not in d for f in names]
    return sorted(f for f in files if f and os.path.exists(os.path.join(root, f)))


def named_paths(text, tops):
    """(line number, path) of each path-like code span and link target, and
    of each word in the prose that starts with one of the `tops` folders."""
    found = []
    prose = re.compile(r"(?<![\w/.`-])((?:%s)/[A-Za-z0-9_.*/+-]*)" %
                       "|".join(re.escape(t) for t in sorted(tops)))
    for number, line in enumerate(text.splitlines(), 1):
        tokens = re.findall(r"`([^`\s]+)`", line) + re.findall(r"\]\(([^)\s]+)\)", line)
        tokens += prose.findall(re.sub(r"`[^`]*`|\]\([^)]*\)", " ", line))
        for token in tokens:
            token = token.rstrip(".,;:")
            if re.fullmatch(r"[A-Za-z0-9_.*/+-]+", token) and "://" not in token:
                found.append((number, token))
    return found


def pattern_of(path):
    """The path as a glob: upper-case words (NAME, N) stand for any name."""
    return "/".join(re.sub(r"\b[A-Z][A-Z0-9_]*\b", "*", part) for part in path.split("/"))


def exists(path, files, tops):
    """True/False for a path of the tree, None for what is not one."""
    first = path.split("/")[0]
    if "/" in path:
        if first not in tops:
            return None
        pattern = pattern_of(path.rstrip("/"))
        return any(fnmatch.fnmatchcase(f, pattern) or fnmatch.fnmatchcase(f, pattern + "/*")
                   for f in files)
    if path.endswith(EXTENSIONS) and not path.startswith("."):
        # A generated file is there as its template, NAME.in.
        pattern = pattern_of(path)
        return any(fnmatch.fnmatchcase(os.path.basename(f), pattern) or
                   fnmatch.fnmatchcase(os.path.basename(f), pattern + ".in") for f in files)
    return None


class DocPathsTest(unittest.TestCase):
    def test_every_path_the_documents_name_exists(self):
        files = tree_files(ROOT)
        tops = {f.split("/")[0] for f in files}
        missing, checked = [], 0
        for doc in DOCS:
            with open(os.path.join(ROOT, doc), encoding="utf-8") as f:
                text = f.read()
            for number, path in named_paths(text, tops):
                there = exists(path, files, tops)
                if there is None:
                    continue
                checked += 1
                if not there:
                    missing.append(f"{doc}:{number}: {path}")
        print(f"{checked} paths checked", file=sys.stderr)
        self.assertGreater(checked, 50, "the documents name hardly any path: is the reader broken?")
        self.assertEqual(missing, [], "paths that do not exist:\n" + "\n".join(missing))

    def test_the_reader_finds_paths_and_leaves_other_words(self):
        files = ["app/tick.cpp", "tests/scenarios/start.vsim", "platform/web/page/index.html"]
        tops = {"app", "tests", "platform"}
        cases = [("app/tick.cpp", True), ("app/tock.cpp", False), ("tests/scenarios/NAME.vsim", True),
                 ("platform/web/", True), ("platform/sdl/", False), ("tick.cpp", True),
                 ("index.html", True), ("tock.h", False), ("build/vandu", None), ("Timer1_Timer", None),
                 ("-DVANDU_SANITIZE=ON", None)]
        for path, want in cases:
            self.assertEqual(exists(path, files, tops), want, path)
        self.assertEqual(named_paths("see `app/a.h`, [x](docs/b.md), `two words` and\n"
                                     "the grid (platform/sdl/tick_schedule.h); docs/", {"app", "platform"}),
                         [(1, "app/a.h"), (1, "docs/b.md"), (2, "platform/sdl/tick_schedule.h")])


if __name__ == "__main__":
    ROOT = sys.argv[1]
    unittest.main(argv=[sys.argv[0], "-v"] + sys.argv[2:])

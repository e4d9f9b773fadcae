#!/usr/bin/env python3
"""Checks that every folder of the emulator includes only the folders it may.

The layers, lowest first: base < memory < ee < vu < dma < kernel < shell. A
folder may include its own headers and those of the layers below it, never
one above: a lower layer that needs a higher one declares what it needs in
its own header and the higher layer defines it. The plugins see the host only
through their entries, so they include base/ and plugins/ alone (their tests
also the shared test helpers). The shared plugin headers at the top of
plugins/ are open to the kernel and the shell, which talk to the plugins, and
the shell also uses the plugins' desktop layer (plugins/platform/).

Usage: check-layers.py [SOURCE_DIR]. Prints one line per include that breaks
the map and exits 1 when there is one.
"""

import pathlib
import re
import sys

LAYERS = ["base", "memory", "ee", "vu", "dma", "kernel", "state", "shell"]

# Folders outside the layers: what each may include.
OTHER_FOLDERS = {
    "plugins": {"base", "plugins"},
}

# Includes that break the map today and wait for a move of their own, each
# with the reason it waits. The list only shrinks.
PENDING = set()

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
SOURCE_SUFFIXES = {".cpp", ".h", ".c", ".hpp"}


def allowed_folders(folder):
    if folder in LAYERS:
        below = set(LAYERS[: LAYERS.index(folder) + 1])
        if folder in ("kernel", "state", "shell"):
            below.add("plugins/")  # the shared plugin headers only
        if folder == "shell":
            below.add("plugins/platform/")  # the desktop layer the headless runner shares
        return below
    return OTHER_FOLDERS.get(folder)


def may_include(folder, path, target):
    allowed = allowed_folders(folder)
    if allowed is None:
        return True
    top = target.split("/", 1)[0]
    if "/" not in target:
        return True  # a header beside the file
    if top in allowed:
        return True
    if "plugins/" in allowed and top == "plugins" and target.count("/") == 1:
        return True
    if "plugins/platform/" in allowed and target.startswith("plugins/platform/"):
        return True
    # A plugin's tests share the host's test helpers.
    if folder == "plugins" and "/tests/" in path and target.startswith("tests/support/"):
        return True
    return False


def breaches(root):
    found = []
    for folder in LAYERS + list(OTHER_FOLDERS):
        for source in sorted((root / folder).rglob("*")):
            if source.suffix not in SOURCE_SUFFIXES or not source.is_file():
                continue
            path = source.relative_to(root).as_posix()
            for number, line in enumerate(source.read_text(errors="replace").splitlines(), 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                target = match.group(1)
                if may_include(folder, path, target) or (path, target) in PENDING:
                    continue
                found.append(f"{path}:{number}: {folder}/ may not include {target}")
    return found


def stale_pending(root):
    stale = []
    for path, target in sorted(PENDING):
        source = root / path
        text = source.read_text(errors="replace") if source.is_file() else ""
        if not any(INCLUDE.match(line) and INCLUDE.match(line).group(1) == target for line in text.splitlines()):
            stale.append(f"{path}: no longer includes {target}: drop it from the pending list")
    return stale


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent.parent)
    problems = breaches(root) + stale_pending(root)
    for problem in problems:
        print(problem)
    if problems:
        print(f"{len(problems)} include(s) break the layers: " + " < ".join(LAYERS))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Fails when an include goes up a layer.

The folders of src/ are layers; each may include only itself and the layers below it (LAYERS).
Every include of the sources under src/, and of the tests and benchmarks that mirror a layer
(tests/run, bench/progress, ...), is checked against the table, and so are the game libraries each
src/ CMake file links. A CMake file under src/ that puts all of src/ on an include path is refused
too: it would let that library see every layer. src/main.cpp, the program, may include anything.
The engine (src/platform) knows no game, so no source there names this one, comments included.

Usage: check-layers.py [--root DIR]   (DIR defaults to the repository holding this script)
Prints one line per fault and exits 1 when there is any, else 0.
"""

import argparse
import os
import re
import sys

# Layer -> the folders its files may include, itself included.
LAYERS = {
    "platform": {"platform"},
    "progress": {"platform", "progress"},
    "hazards": {"platform", "progress", "hazards"},
    "hop": {"platform", "progress", "hop"},
    "run": {"platform", "progress", "hazards", "run"},
}

SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".inl")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^">]+)[">]')
LINK = re.compile(r"target_link_libraries\s*\(([^)]*)\)", re.S)
INCLUDE_DIRS = re.compile(r"target_include_directories\s*\(([^)]*)\)", re.S)
WHOLE_SRC = re.compile(r"\$\{(PROJECT_SOURCE_DIR|CMAKE_SOURCE_DIR|blitzorb_SOURCE_DIR)\}/src/?(?=[\s)\"]|$)")
GAME_LIBRARY = re.compile(r"\bgame_([a-z0-9]+)")
# The game's name, and the short prefix its macros once took.
GAME_NAME = re.compile(r"(?i:blitzorb)|\bBZ_")


def strip_comments(text):
    """C and C++ comments out, line breaks kept (an include in a comment is not an include)."""
    text = re.sub(r"/\*.*?\*/", lambda m: "\n" * m.group(0).count("\n"), text, flags=re.S)
    return re.sub(r"//[^\n]*", "", text)


def layer_of_include(target, including_file, root):
    """The layer an include names: a quoted include that resolves beside its file is that file's
    own folder; otherwise the first part of the path, when it is a layer."""
    here = os.path.dirname(including_file)
    beside = os.path.normpath(os.path.join(here, target))
    src = os.path.join(root, "src")
    if os.path.exists(beside) and beside.startswith(src + os.sep):
        return os.path.relpath(beside, src).split(os.sep)[0]
    # "platform/../run/X.h" names run, whatever the folder it passes through.
    parts = os.path.normpath(target).split(os.sep)
    return parts[0] if len(parts) > 1 and parts[0] in LAYERS else None


def check_sources(root, top, faults):
    """Every file under top/<layer>/ includes only what its layer may."""
    base = os.path.join(root, top)
    for layer in sorted(LAYERS):
        folder = os.path.join(base, layer)
        for dirpath, dirnames, filenames in os.walk(folder):
            dirnames.sort()
            for name in sorted(filenames):
                if not name.endswith(SOURCE_SUFFIXES):
                    continue
                path = os.path.join(dirpath, name)
                with open(path, encoding="utf-8", errors="replace") as f:
                    raw = f.read()
                if top == "src" and layer == "platform":
                    for number, line in enumerate(raw.split("\n"), 1):
                        if GAME_NAME.search(line):
                            rel = os.path.relpath(path, root)
                            faults.append(f"{rel}:{number}: the engine names the game; platform code knows no game")
                text = strip_comments(raw)
                for number, line in enumerate(text.split("\n"), 1):
                    m = INCLUDE.match(line)
                    if not m:
                        continue
                    target = m.group(2)
                    named = layer_of_include(target, path, root)
                    if named and named not in LAYERS[layer]:
                        rel = os.path.relpath(path, root)
                        faults.append(f"{rel}:{number}: {layer} includes {target}, but may include only "
                                      f"{', '.join(sorted(LAYERS[layer]))}")


def library_layer(name):
    """game_run_program is the run folder's program library: the run layer's as far as links go."""
    for layer in LAYERS:
        if name == layer or name.startswith(layer + "_"):
            return layer
    return None


def check_cmake(root, faults):
    src = os.path.join(root, "src")
    for dirpath, dirnames, filenames in os.walk(src):
        dirnames.sort()
        if "CMakeLists.txt" not in filenames:
            continue
        path = os.path.join(dirpath, "CMakeLists.txt")
        rel_dir = os.path.relpath(dirpath, src)
        layer = rel_dir.split(os.sep)[0] if rel_dir != "." else None
        with open(path, encoding="utf-8") as f:
            text = re.sub(r"#[^\n]*", "", f.read())
        rel = os.path.relpath(path, root)
        for m in INCLUDE_DIRS.finditer(text):
            if WHOLE_SRC.search(m.group(1)):
                line = text.count("\n", 0, m.start()) + 1
                faults.append(f"{rel}:{line}: puts all of src/ on an include path, so the library sees every "
                              f"layer; use blitzorb_include_root(<target> <folder>)")
        if layer not in LAYERS:
            continue
        for m in LINK.finditer(text):
            line = text.count("\n", 0, m.start()) + 1
            for lib in GAME_LIBRARY.findall(m.group(1)):
                linked = library_layer(lib)
                if linked and linked not in LAYERS[layer]:
                    faults.append(f"{rel}:{line}: {layer} links game_{lib}, but may link only the libraries of "
                                  f"{', '.join(sorted(LAYERS[layer]))}")


def main(argv):
    parser = argparse.ArgumentParser(description="Fails when an include goes up a layer.")
    parser.add_argument("--root", default=os.path.normpath(os.path.join(os.path.dirname(__file__), "..")))
    args = parser.parse_args(argv)
    root = os.path.abspath(args.root)
    if not os.path.isdir(os.path.join(root, "src")):
        print(f"check-layers: no src/ folder in {root}", file=sys.stderr)
        return 2
    faults = []
    for top in ("src", "tests", "bench"):
        check_sources(root, top, faults)
    check_cmake(root, faults)
    for fault in faults:
        print(fault)
    if faults:
        print(f"check-layers: {len(faults)} fault(s) in the layers", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

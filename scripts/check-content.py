#!/usr/bin/env python3
"""Fails when the committed content is not what the content generator writes.

Copies the asset folder, runs the content generators into the copy (tools/content/make_content.py
for the ball run and the menus, tools/content/make_hop_content.py for the colour hop; each rewrites
the files it owns) and compares the copy with the original, file by file: a changed, missing or
left-over generated file is a fault.

Usage: check-content.py [--assets DIR]   (DIR defaults to the repository's assets/)
Prints one line per differing file and exits 1 when there is any, else 0.
"""

import argparse
import filecmp
import os
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), ".."))
GENERATORS = [os.path.join(ROOT, "tools", "content", name) for name in ("make_content.py", "make_hop_content.py")]


def files_under(folder):
    out = set()
    for dirpath, _, filenames in os.walk(folder):
        for name in filenames:
            out.add(os.path.relpath(os.path.join(dirpath, name), folder))
    return out


def main(argv):
    parser = argparse.ArgumentParser(description="Fails when the committed content is not what the generator writes.")
    parser.add_argument("--assets", default=os.path.join(ROOT, "assets"))
    args = parser.parse_args(argv)
    assets = os.path.abspath(args.assets)
    if not os.path.isdir(assets):
        print(f"check-content: no asset folder {assets}", file=sys.stderr)
        return 2
    with tempfile.TemporaryDirectory() as work:
        fresh = os.path.join(work, "assets")
        shutil.copytree(assets, fresh, symlinks=True)
        for generator in GENERATORS:
            run = subprocess.run([sys.executable, generator, "--out", fresh], capture_output=True, text=True)
            if run.returncode != 0:
                print(f"check-content: {os.path.basename(generator)} failed (exit {run.returncode}):\n"
                      f"{run.stdout}{run.stderr}", file=sys.stderr)
                return 1
        committed, generated = files_under(assets), files_under(fresh)
        faults = []
        for rel in sorted(committed | generated):
            if rel not in generated:
                faults.append(f"{rel}: in the asset folder, but the generator no longer writes it")
            elif rel not in committed:
                faults.append(f"{rel}: written by the generator, but not in the asset folder")
            elif not filecmp.cmp(os.path.join(assets, rel), os.path.join(fresh, rel), shallow=False):
                faults.append(f"{rel}: differs from what the generator writes")
    for fault in faults:
        print(fault)
    if faults:
        print(f"check-content: {len(faults)} file(s) differ; run python3 tools/content/make_content.py and "
              f"python3 tools/content/make_hop_content.py and commit what they write", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

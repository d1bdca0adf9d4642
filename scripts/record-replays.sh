#!/usr/bin/env bash
# Records the replay regression corpus (tests/replays/corpus/) again: a few headless auto-played
# runs of both modes. Run it after an intended change to the game or its content, when the
# corpus tests (ctest -L replay) say a run no longer plays out as recorded; commit the new files.
#   bash scripts/record-replays.sh [PROGRAM]    (default: the asan build's program, built if needed)
set -euo pipefail
cd "$(dirname "$0")/.."
program=${1:-build/asan/src/blitzorb}
if [[ $# -eq 0 ]]; then
  cmake --preset asan >/dev/null
  cmake --build --preset asan -j 8 --target blitzorb >/dev/null
fi
out=tests/replays/corpus
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

record() {
  local name=$1
  shift
  rm -f "$out/$name.bzreplay"
  "$program" --headless --data-dir "$work/$name" --record "$out/$name.bzreplay" "$@" >"$work/$name.log" 2>&1 ||
    { cat "$work/$name.log" >&2; echo "recording $name failed" >&2; exit 1; }
  echo "$name: $(tail -n 1 "$work/$name.log")"
}

# Ball run: level 1 cleared; the run after it; revives answered by the rewarded video.
record run-level1-seed7 --seed 7 --autoplay --seconds 14
record run-two-levels-seed3 --seed 3 --autoplay --autoplay-runs 2 --seconds 30
record run-no-video-seed5 --seed 5 --autoplay --ads never --seconds 16
# Colour hop: a game played to its end on purpose, and two short games with the gift and the shop.
record hop-seed7 --seed 7 --autoplay --autoplay-mode hop --autoplay-target-score 20 --seconds 16
record hop-two-games-seed11 --seed 11 --autoplay --autoplay-mode hop --autoplay-target-score 6 --autoplay-runs 2 --seconds 24

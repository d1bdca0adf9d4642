#!/bin/sh
# Plays the colour-hop mode headless for several seeds (default 1 to 5), three games each, and checks
# every run as the CTest test does. Usage: tools/content/autoplay_hop.sh PROGRAM [SEED...]
set -eu
program=${1:?usage: autoplay_hop.sh PROGRAM [SEED...]}
shift
[ $# -gt 0 ] || set -- 1 2 3 4 5
here=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
for seed in "$@"; do
  if cmake -DPROGRAM="$program" -DSEED="$seed" -DWORK="$work/$seed" -P "$here/tests/hop/HeadlessHopPlayCheck.cmake" \
      > "$work/$seed.log" 2>&1; then
    echo "seed $seed: three games to the target score, ok"
  else
    echo "seed $seed: FAILED"; cat "$work/$seed.log"; failed=1
  fi
done
exit $failed

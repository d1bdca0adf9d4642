#!/bin/bash
# Plays levels 1, 6, 15, 30 and 50 headless with the auto-player, one seed each (1 to 5), each in a
# fresh data folder, and prints every run's summary. Exit status 1 unless every level is cleared.
# Usage: tools/content/autoplay_levels.sh PROGRAM [WORK_DIR]
set -u
program=${1:?usage: $0 PROGRAM [WORK_DIR]}
work=${2:-$(mktemp -d)}
status=0
seed=1
for spec in 1:25 6:60 15:90 30:90 50:160; do
  level=${spec%%:*}; seconds=${spec##*:}
  dir=$work/level-$level; rm -rf "$dir"; mkdir -p "$dir"
  "$program" prefs set ItsLeveln int "$level" --data-dir "$dir/data" > /dev/null
  "$program" --headless --autoplay --seconds "$seconds" --seed "$seed" --summary "$dir/summary.json" \
    --data-dir "$dir/data" > "$dir/out.txt" 2>&1
  summary=$(tr -d '\n ' < "$dir/summary.json")
  echo "level $level seed $seed: $summary"
  case $summary in *'"outcome":"cleared"'*) ;; *) status=1 ;; esac
  seed=$((seed + 1))
done
exit $status

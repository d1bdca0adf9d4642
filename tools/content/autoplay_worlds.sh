#!/bin/bash
# Plays the run's other worlds headless with the auto-player: levels 1, 6 and 15 of each, on seeds
# 1 to 5, each run in a fresh data folder, and prints every run's summary. Exit status 1 unless
# every run clears its level.
# Usage: tools/content/autoplay_worlds.sh PROGRAM [WORK_DIR] [SCENE:KEY ...]
set -u
program=${1:?usage: $0 PROGRAM [WORK_DIR] [SCENE:KEY ...]}
work=${2:-$(mktemp -d)}
shift $(( $# < 2 ? $# : 2 ))
worlds=("$@")
[ ${#worlds[@]} -eq 0 ] && worlds=(SkyRun:SkyLevel FlipRun:FlipLevel)
status=0
for world in "${worlds[@]}"; do
  scene=${world%%:*}; key=${world##*:}
  for spec in 1:25 6:60 15:100; do
    level=${spec%%:*}; seconds=${spec##*:}
    for seed in 1 2 3 4 5; do
      dir=$work/$scene-$level-$seed; rm -rf "$dir"; mkdir -p "$dir"
      "$program" prefs set "$key" int "$level" --data-dir "$dir/data" > /dev/null
      "$program" --headless --scene "$scene" --autoplay --seconds "$seconds" --seed "$seed" \
        --summary "$dir/summary.json" --data-dir "$dir/data" > "$dir/out.txt" 2>&1
      summary=$(tr -d '\n ' < "$dir/summary.json")
      echo "$scene level $level seed $seed: $summary"
      case $summary in *'"outcome":"cleared"'*'"revives":0'*|*'"revives":0'*'"outcome":"cleared"'*) ;; *) status=1 ;; esac
    done
  done
done
exit $status

#!/usr/bin/env bash
# Builds the release build and plays: in a window where a display exists, otherwise a headless
# auto-played run that prints what happens. Extra arguments go to the program.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset release
cmake --build --preset release -j "$(nproc)"
bin=build/release/src/blitzorb
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$bin" "$@"
else
  # No display: the auto-player plays two minutes headless; the log tells the run as it goes.
  summary=$(mktemp)
  trap 'rm -f "$summary"' EXIT
  "$bin" --headless --autoplay --seconds 120 --summary "$summary" "$@"
  echo "Outcome of the run:"
  cat "$summary"
  echo
fi

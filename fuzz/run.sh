#!/usr/bin/env bash
# Builds the fuzzers with clang in their own build folder and runs each for SECONDS (default 30)
# on a seed corpus: the MS-NRBF record reader on streams the writer generates, the scene and
# template loader on the data tests' fixture files, the replay file reader on the replay corpus.
# Usage: fuzz/run.sh [SECONDS] [TARGET...] (targets: nrbf_reader_fuzz scene_loader_fuzz
# replay_file_fuzz; default all). Corpora grow in build-fuzz/corpus-*;
# findings (crash-*, leak-*, timeout-*) land in build-fuzz/findings; a finding fails the run.
set -euo pipefail
seconds="${1:-30}"
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(nrbf_reader_fuzz scene_loader_fuzz replay_file_fuzz)
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BLITZORB_FUZZ_BUILD:-$root/build-fuzz}"

# Every library the fuzzers link is instrumented too, so sanitizers see inside the code under test.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DBLITZORB_FUZZ=ON -DBLITZORB_SANITIZE=ON -DBLITZORB_TESTS=OFF -DBLITZORB_BENCH=OFF >/dev/null
cmake --build "$build" --target "${targets[@]}" nrbf_seeds

findings="$build/findings"
mkdir -p "$findings"
for target in "${targets[@]}"; do
  corpus="$build/corpus-$target"
  mkdir -p "$corpus"
  options=()
  case "$target" in
    nrbf_reader_fuzz) "$build/fuzz/nrbf_seeds" "$corpus" ;;
    scene_loader_fuzz)
      # Every fixture scene and template as a seed, and the loader's keys as a dictionary.
      find "$root/tests/platform/data/fixtures/assets" -name '*.json' -exec cp {} "$corpus/" \;
      options=(-dict="$root/fuzz/scene.dict") ;;
    replay_file_fuzz)
      # The corpus runs without their checksums: the target seals each input itself.
      for f in "$root"/tests/replays/corpus/*.bzreplay; do
        head -c "$(($(stat -c %s "$f") - 8))" "$f" >"$corpus/$(basename "$f")"
      done ;;
    *) echo "fuzz/run.sh: no target $target" >&2; exit 2 ;;
  esac
  echo "== $target for ${seconds}s"
  (cd "$findings" && "$build/fuzz/$target" -max_total_time="$seconds" -max_len=65536 -rss_limit_mb=2048 \
    -timeout=10 -print_final_stats=1 "${options[@]}" "$corpus")
done

#!/usr/bin/env bash
# Builds the record-reader fuzzer with clang in its own build folder and runs it for SECONDS
# (default 30) on a seed corpus the writer generates. Usage: fuzz/run.sh [SECONDS]
# Findings (crash-*, leak-*, timeout-*) land in build-fuzz/findings; a finding fails the run.
set -euo pipefail
seconds="${1:-30}"
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BLITZORB_FUZZ_BUILD:-$root/build-fuzz}"

# Every library the fuzzer links is instrumented too, so sanitizers see inside the reader.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DBLITZORB_FUZZ=ON -DBLITZORB_SANITIZE=ON -DBLITZORB_TESTS=OFF -DBLITZORB_BENCH=OFF >/dev/null
cmake --build "$build" --target nrbf_reader_fuzz nrbf_seeds

corpus="$build/corpus"
findings="$build/findings"
mkdir -p "$corpus" "$findings"
"$build/fuzz/nrbf_seeds" "$corpus"
cd "$findings"
"$build/fuzz/nrbf_reader_fuzz" -max_total_time="$seconds" -max_len=65536 -rss_limit_mb=2048 \
  -timeout=10 -print_final_stats=1 "$corpus"

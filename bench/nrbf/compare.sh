#!/bin/sh
# The model file bench beside its peer, .NET's standard binary serializer under Mono, in one run:
# same catalogues, same bytes (compared), microseconds per round trip each.
#   bench/nrbf/compare.sh [BUILD_DIR]   (default build/release; needs mcs and mono)
set -e
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../../build/release}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mcs -out:"$work/Blitzorb.exe" "$here/ModelsPeer.cs" "$here/../../tests/hop/interop/Models.cs" >/dev/null
"$build/bench/nrbf/nrbf_bench" "$work"
echo
mono "$work/Blitzorb.exe" "$work"
for n in 12 100; do
  if cmp -s "$work/ours-$n.dat" "$work/peer-$n.dat"; then
    echo "$n models: the two files are byte for byte the same"
  else
    echo "$n models: the files DIFFER"
    exit 1
  fi
done

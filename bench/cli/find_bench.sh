#!/usr/bin/env bash
# find, stats and the many-room delete on a door of 30,000 room numbers in
# which one room in a thousand holds the word: find -l against ripgrep and
# grep over the same door, stats against check, each pair in turn with a
# warm page cache (farm-bench, medians), then find's peak heap a room and
# the delete of 500 rooms with compaction against the compaction alone.
# Run by hand from the source tree after a build:
#   bench/cli/find_bench.sh [BUILD_DIR]
set -euo pipefail
build=${1:-build}
door=$(mktemp -d /tmp/vakfind.XXXXXX)/door
trap 'rm -rf "$(dirname "$door")"' EXIT
vakedit=$(realpath "$build/vakedit")
"$build/bench/cli/bench_find" make "$door"
# The same rooms found by each, or the times compare nothing.
found=$("$vakedit" -C "$door" find -l lighthouse | grep -vc '^#')
[ "$found" = "$(rg -l -i lighthouse "$door" | wc -l)" ] || { echo "rg finds other rooms"; exit 1; }
for baseline in "rg -l -i lighthouse $door" "grep -rli lighthouse $door"; do
  echo "== find -l lighthouse vs $baseline"
  farm-bench -n 21 --warmup 3 --vs "$baseline" -- "$vakedit" -C "$door" find -l lighthouse
done
echo "== stats vs check"
farm-bench -n 11 --warmup 2 --vs "$vakedit -C $door check" -- "$vakedit" -C "$door" stats
"$build/bench/cli/bench_find" heap "$door"
"$build/bench/cli/bench_find" delete "$door"

#!/usr/bin/env bash
# run_fuzzer.sh TARGET CORPUS SECONDS: fuzzes for SECONDS on a scratch copy
# of the committed corpus, so a short run in CI never changes the tree.
# A crash is left beside the copy and its path printed; the run fails.
# The executions done are printed as "executions: N" for the figures.
set -euo pipefail
target=$1 corpus=$2 seconds=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/corpus" "$work/crashes"
cp -r "$corpus"/. "$work/corpus/" 2>/dev/null || true
status=0
"$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
  -artifact_prefix="$work/crashes/" "$work/corpus" >"$work/log" 2>&1 || status=$?
grep -E '^stat::number_of_executed_units' "$work/log" | sed 's/.*: */executions: /' || true
if [ "$status" -ne 0 ]; then
  tail -60 "$work/log"
  keep=${VAK_FUZZ_FINDINGS:-/tmp/vak-fuzz-findings}
  mkdir -p "$keep"
  cp "$work"/crashes/* "$keep"/ 2>/dev/null || true
  echo "findings copied to $keep"
fi
exit "$status"

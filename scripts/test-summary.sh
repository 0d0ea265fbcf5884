#!/usr/bin/env bash
# One closing line for a test run made of several CTest runs (the build's
# tests, the fuzzers), so the sysop reading `make test` need not add up
# figures printed hundreds of lines apart.
#   test-summary.sh run FILE CTEST-COMMAND...  runs it, records its counts in FILE
#   test-summary.sh total FILE PARTS           prints the sum; fails when a
#                                              test failed or a part is missing
set -uo pipefail

case "${1:-}" in
  run)
    file=$2
    shift 2
    log=$(mktemp)
    "$@" 2>&1 | tee "$log"
    status=${PIPESTATUS[0]}
    # "100% tests passed, 0 tests failed out of 524"
    line=$(grep -E 'tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -n 1)
    rm -f "$log"
    if [ -n "$line" ]; then
      failed=$(sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\1/' <<<"$line")
      total=$(sed -E 's/.* failed out of ([0-9]+).*/\1/' <<<"$line")
      echo "$total $failed" >>"$file"
    fi
    exit "$status"
    ;;
  total)
    file=$2
    parts=$3
    total=0 failed=0 seen=0
    if [ -f "$file" ]; then
      while read -r t f; do
        total=$((total + t)) failed=$((failed + f)) seen=$((seen + 1))
      done <"$file"
    fi
    echo "tests: $((total - failed)) passed, $failed failed"
    if [ "$seen" -ne "$parts" ]; then
      echo "test-summary: $((parts - seen)) of $parts test runs did not get to run their tests" >&2
      exit 1
    fi
    [ "$failed" -eq 0 ]
    ;;
  *)
    echo "usage: test-summary.sh run FILE COMMAND... | total FILE PARTS" >&2
    exit 2
    ;;
esac

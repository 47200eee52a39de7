#!/usr/bin/env bash
# Runs the test suite again and again while stress-ng keeps every core busy, to show that no
# test passes or fails by chance. Stops at the first failing run and keeps its log.
#
#   scripts/stress-test.sh [-n RUNS] [-j JOBS] [-l LOADERS]
#       the whole suite RUNS times in a row (10) at ctest -jJOBS (nproc), beside LOADERS
#       stress-ng CPU workers (nproc)
#   scripts/stress-test.sh -t TEST [-c COPIES] [-n ROUNDS] [-l LOADERS]
#       one test executable, COPIES copies at once (nproc), ROUNDS times; to hunt a test that
#       fails only now and then
#
# Expects a build in build/ (scripts/test.sh makes one). Logs go to build/stress-logs/.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build="$here/build"

runs=10
jobs=$(nproc)
loaders=$(nproc)
copies=$(nproc)
test=""
while getopts "n:j:l:t:c:" opt; do
  case "$opt" in
    n) runs=$OPTARG ;;
    j) jobs=$OPTARG ;;
    l) loaders=$OPTARG ;;
    t) test=$OPTARG ;;
    c) copies=$OPTARG ;;
    *) sed -n '2,12p' "$0"; exit 2 ;;
  esac
done

command -v stress-ng >/dev/null || { echo "stress-ng is missing: apt-get install stress-ng"; exit 2; }
[ -d "$build/tests" ] || { echo "no build in $build: run scripts/test.sh first"; exit 2; }
logs="$build/stress-logs${test:+/$test}"
rm -rf "$logs"
mkdir -p "$logs"

load() { cut -d' ' -f1-3 /proc/loadavg; }

stress-ng --cpu "$loaders" --timeout 0 >/dev/null 2>&1 &
stress_pid=$!
trap 'kill "$stress_pid" 2>/dev/null; wait "$stress_pid" 2>/dev/null || true' EXIT
sleep 5 # the load average needs a moment to show the load

echo "$(date -u '+%Y-%m-%d %H:%M UTC'): $(nproc) cores, $loaders stress-ng CPU workers," \
     "load average $(load)"

export QT_QPA_PLATFORM=offscreen QT_FONT_DPI=72
if [ -z "$test" ]; then
  for i in $(seq 1 "$runs"); do
    start=$SECONDS
    if ! ctest --test-dir "$build" -j"$jobs" --output-on-failure >"$logs/run-$i.log" 2>&1; then
      echo "run $i of $runs FAILED (load average $(load)); log: $logs/run-$i.log"
      grep -E 'FAIL!|\*\*\*Failed|Timeout' "$logs/run-$i.log" || true
      exit 1
    fi
    echo "run $i of $runs passed in $((SECONDS - start)) s, load average $(load)"
  done
  echo "the whole suite passed $runs times in a row at ctest -j$jobs"
else
  exe="$build/tests/$test"
  [ -x "$exe" ] || { echo "no test executable $exe"; exit 2; }
  failed=0
  for r in $(seq 1 "$runs"); do
    for c in $(seq 1 "$copies"); do
      "$exe" >"$logs/$r-$c.log" 2>&1 &
    done
    for job in $(jobs -p); do
      [ "$job" = "$stress_pid" ] && continue
      wait "$job" || failed=$((failed + 1))
    done
    echo "round $r of $runs: $copies copies, $failed failed so far, load average $(load)"
  done
  grep -h 'FAIL!' "$logs"/*.log | sort | uniq -c || true
  [ "$failed" -eq 0 ]
fi

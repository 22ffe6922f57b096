#!/usr/bin/env bash
# fuzz.sh <seconds>: builds every fuzz target with clang and libFuzzer and runs each for a bounded time, starting
# from the target's seed files in the tests' folder fuzz/seeds/<target name> (read, never written). A target fails
# on a crash, a leak, any sanitizer report (none recovers), a missing seed folder, or a log written to disk.
set -euo pipefail
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export ASAN_OPTIONS=halt_on_error=1
seconds=${1:-15}
root=$(cd "$(dirname "$0")/.." && pwd)
VK_BUILD_TARGET=fuzz_all "$root/scripts/build.sh" build-fuzz -DVK_FUZZ=ON -DVK_BENCH=OFF \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo
corpus=$(mktemp -d)
trap 'rm -rf "$corpus"' EXIT
status=0
while IFS= read -r target; do
  name=$(basename "$target")
  mkdir -p "$corpus/$name"
  seeds=$(find "$root/tests" -type d -path "*/fuzz/seeds/$name" -print -quit)
  echo "-- $name for ${seconds}s"
  if [ -z "$seeds" ]; then
    echo "no seed folder fuzz/seeds/$name in the tests"
    status=1
    continue
  fi
  if ! (cd "$corpus" && "$target" -max_total_time="$seconds" -rss_limit_mb=2048 -print_final_stats=0 \
        "$corpus/$name" "$seeds" </dev/null >"$corpus/$name.log" 2>&1); then
    tail -40 "$corpus/$name.log"
    status=1
  else
    grep -E "^Done [0-9]+ runs" "$corpus/$name.log" || true
  fi
  if [ -e "$corpus/DEBUGLOG.txt" ]; then
    echo "$name wrote the program's log to disk"
    rm -f "$corpus/DEBUGLOG.txt"
    status=1
  fi
done < <(find "$root/build-fuzz" -type f -name '*_fuzz' -perm -u+x | sort)
exit $status

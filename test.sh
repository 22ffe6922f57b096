#!/usr/bin/env bash
# Builds and runs every test: a normal build, then an AddressSanitizer + UBSan build.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
"$root/scripts/deps.sh"

jobs=$(nproc)
run_suite() {
  local dir=$1; shift
  "$root/scripts/build.sh" "$dir" "$@"
  (cd "$root/$dir" && ctest --output-on-failure -j "$jobs")
}

echo "== normal build =="
run_suite build
echo "== AddressSanitizer + UBSan build =="
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  run_suite build-asan -DVK_SANITIZE=ON -DVK_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug
echo "== fuzz targets (clang, libFuzzer, 20 s each) =="
"$root/scripts/fuzz.sh" 20
echo "All tests passed."

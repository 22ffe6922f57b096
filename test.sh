#!/usr/bin/env bash
# Builds and runs every test: a normal build, an AddressSanitizer + UBSan build, the threaded suites under
# ThreadSanitizer, then the fuzz targets.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
"$root/scripts/deps.sh" --tests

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
echo "== ThreadSanitizer build: the threaded suites (play mode, sound engine, network, kit) only =="
# Any report fails its suite: the first one ends the program with an error.
VK_BUILD_TARGET=threaded_tests "$root/scripts/build.sh" build-tsan -DVK_THREAD_SANITIZE=ON -DVK_BENCH=OFF
(cd "$root/build-tsan" && TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
  ctest --output-on-failure -j "$jobs" -L threaded)
echo "== fuzz targets (clang, libFuzzer, 20 s each) =="
"$root/scripts/fuzz.sh" 20
echo "All tests passed."

#!/usr/bin/env bash
# build.sh <build-dir> [cmake options...]: configures and builds one tree with ccache.
# VK_BUILD_TARGET names one target to build instead of all.
set -euo pipefail
dir=$1; shift
root=$(cd "$(dirname "$0")/.." && pwd)
cmake -S "$root" -B "$root/$dir" -G Ninja -DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache "$@" >/dev/null
cmake --build "$root/$dir" -j "$(nproc)" ${VK_BUILD_TARGET:+--target "$VK_BUILD_TARGET"}

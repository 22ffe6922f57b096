#!/usr/bin/env bash
# Builds the game and starts it in its working folder with the demo charts and the default assets.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
"$root/scripts/deps.sh"
"$root/scripts/build.sh" build -DVK_TESTS=OFF -DVK_BENCH=OFF
cd "$root/build/game"
exec "$root/build/vostelkarn"

#!/usr/bin/env bash
# run_autoplay.sh <out folder> <plays> <name>=<game binary>:<game folder>...: whole AUTO plays of the densest demo
# chart by the real game on the card-like device, the builds in turn, each as root (real-time granted) with the
# real-time control beside it; one line per play in <out folder>/results.txt. See README.md.
# Environment: RIG_BIN (the rig's built helpers, default /tmp/rig-bin), RIG_BUILD (the build folder that holds
# sound_rig_autoplay, default build).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
out=$1 plays=$2
shift 2
bin=${RIG_BIN:-/tmp/rig-bin}
driver=$here/../../../${RIG_BUILD:-build}/bench/soundManagement/rig/sound_rig_autoplay
mkdir -p "$out" "$bin"
gcc -O2 -Wall -Wextra -shared -fPIC -DPIC -o "$bin/libasound_module_pcm_rigcard.so" "$here/pcm_rigcard.c" -lasound \
  -lpthread
gcc -O2 -Wall -Wextra -o "$bin/realtime_control" "$here/realtime_control.c" -lpthread
# The capture holds the select screen before the play and the play itself: room for a few minutes.
cat > "$bin/asound-autoplay.conf" <<CONF
pcm_type.rigcard { lib "$bin/libasound_module_pcm_rigcard.so" }
pcm.rigcard { type rigcard capture "capture.raw" seconds 400 }
CONF
export ALSA_CONFIG_PATH=/usr/share/alsa/alsa.conf:$bin/asound-autoplay.conf
for ((play = 1; play <= plays; ++play)); do
  for entry in "$@"; do
    name=${entry%%=*} game=${entry#*=}
    dir=$out/$name-$play
    load=$(cut -d' ' -f1 /proc/loadavg)
    "$bin/realtime_control" "$out/stalls-$name-$play.txt" > "$out/control.txt" &
    control=$!
    status=0
    "$driver" "${game%%:*}" "${game#*:}" "$dir" > "$out/driver.txt" 2>&1 || status=$?
    kill -INT "$control"
    wait "$control" || true
    if [ "$status" -ne 0 ]; then summary="$(tail -1 "$out/driver.txt")"; else summary=$("${RIG_PYTHON:-/usr/bin/python3}" "$here/summarise_autoplay.py" "$dir" "$out/stalls-$name-$play.txt"); fi
    echo "$name $play load=$load $summary $(cat "$out/control.txt")" | tee -a "$out/results.txt"
  done
done

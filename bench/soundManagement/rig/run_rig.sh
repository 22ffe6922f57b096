#!/usr/bin/env bash
# run_rig.sh <card|jack> <out folder> <plays> <name>=<player binary>...: plays the rig's music through each player in
# turn (old and new alternate), each play under CPU load, and appends one line per play to <out folder>/results.txt.
# See README.md for what is measured and how.
# Environment: RIG_BIN (the rig's built helpers, default /tmp/rig-bin), RIG_SECONDS (60), RIG_LOAD_CORES (6,7),
# RIG_LOAD_WORKERS (4; 0 for no load), RIG_SERVER_CORES (4,5: the JACK server and the recorder), RIG_USER (nobody:
# a user without real-time rights, so that the load can really delay the audio threads; "root" keeps them), RIG_PPM
# (0: how many ppm the card's clock runs fast, negative slow), RIG_WRAP (none: a command the player runs under, such
# as "strace -f -o /dev/null", which slows every system call of the audio threads), RIG_MUSIC (click: the music, one of
# click[@RATE] for the click track, tone:HZ[@RATE] for a pure tone at HZ, at RATE frames a second, 48000 unless
# told; or the path of a music file), RIG_PYTHON (/usr/bin/python3: a Python 3 with numpy).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
device=$1 out=$2 plays=$3
shift 3
bin=${RIG_BIN:-/tmp/rig-bin}
seconds=${RIG_SECONDS:-60}
load_cores=${RIG_LOAD_CORES:-6,7}
load_workers=${RIG_LOAD_WORKERS:-4}
server_cores=${RIG_SERVER_CORES:-4,5}
user=${RIG_USER:-nobody}
ppm=${RIG_PPM:-0}
read -r -a wrap <<< "${RIG_WRAP:-}"
choice=${RIG_MUSIC:-click}
python=${RIG_PYTHON:-/usr/bin/python3}
# The rig's own tracks are made once in the helpers' folder; tone_hz names a tone's frequency for its analysis.
case $choice in
  click | click@*) rate=${choice#click}; rate=${rate#@}; rate=${rate:-48000} tone_hz=""
    music=$bin/click-$rate-$seconds.wav track=(click --rate "$rate") ;;
  tone:*) tone_hz=${choice#tone:}; rate=48000; [[ $tone_hz == *@* ]] && rate=${tone_hz#*@} tone_hz=${tone_hz%@*}
    music=$bin/tone-$tone_hz-$rate-$seconds.wav track=(tone --frequency "$tone_hz" --rate "$rate") ;;
  *) music=$(realpath "$choice") tone_hz="" track=() ;;
esac
mkdir -p "$out"
chmod 777 "$out"

# Replaces the calling (sub)shell: call it in a subshell or in the background.
as_user() {
  if [ "$user" = root ]; then exec "$@"; fi
  exec setpriv --reuid="$user" --regid="$(id -gn "$user")" --clear-groups "$@"
}

# The helpers, the music and the ALSA configuration the player reads beside the system's own.
set_up() {
  mkdir -p "$bin"
  if [ ${#track[@]} -gt 0 ] && [ ! -f "$music" ]; then
    "$python" "$here/make_track.py" "${track[0]}" "$music" "$seconds" "${track[@]:1}"
  fi
  gcc -O2 -Wall -Wextra -shared -fPIC -DPIC -o "$bin/libasound_module_pcm_rigcard.so" "$here/pcm_rigcard.c" \
    -lasound -lpthread
  if [ "$device" = jack ]; then
    gcc -O2 -Wall -Wextra -o "$bin/jack_capture_ports" "$here/jack_capture_ports.c" -ljack -lm
  fi
  cat > "$bin/asound.conf" <<CONF
pcm_type.rigcard { lib "$bin/libasound_module_pcm_rigcard.so" }
pcm.rigcard { type rigcard capture "capture.raw" seconds $((seconds + 30)) ppm $ppm }
pcm.rigjack { type plug slave.pcm { type jack playback_ports { 0 rigrec:in_1 1 rigrec:in_2 } } }
CONF
  chmod -R a+rX "$bin"
}

# The server and the recorder run as root at real-time priority on cores of their own, so that the capture misses
# nothing; the server's files are open to the player's group.
export JACK_PROMISCUOUS_SERVER=nogroup
start_jack_server() {
  taskset -c "$server_cores" jackd -R -P 80 -d dummy -r 48000 -p 256 > "$out/jackd.log" 2>&1 &
  jackd_pid=$!
  sleep 2
}

play_once() {
  local name=$1 player=$2 dir=$3
  mkdir -p "$dir" && chmod 777 "$dir"
  local recorder_pid=""
  if [ "$device" = jack ]; then
    (cd "$dir" && exec taskset -c "$server_cores" "$bin/jack_capture_ports" rigrec capture.raw $((seconds + 30)) \
      > recorder.txt 2>&1) &
    recorder_pid=$!
    sleep 1
  fi
  local load_pid=""
  if [ "$load_workers" -gt 0 ]; then
    taskset -c "$load_cores" stress-ng --cpu "$load_workers" --timeout $((seconds + 20))s --quiet &
    load_pid=$!
    sleep 1
  fi
  (cd "$dir" && ALSA_CONFIG_PATH=/usr/share/alsa/alsa.conf:$bin/asound.conf SOUND_DEVICE=rig$device HOME=$dir \
    as_user taskset -c "$load_cores" "${wrap[@]}" "$player" "$music" "$seconds" > player.txt 2> player.err) || true
  if [ -n "$load_pid" ]; then
    kill "$load_pid" 2>/dev/null || true
    wait "$load_pid" 2>/dev/null || true
  fi
  if [ -n "$recorder_pid" ]; then
    kill -INT "$recorder_pid" 2>/dev/null || true
    wait "$recorder_pid" || true
  fi
  local device_line
  if [ "$device" = card ]; then
    device_line="device_underruns=$(awk '/^underruns/ {print $2}' "$dir/capture.raw.events" 2>/dev/null || true)"
    device_line+=" first_start_after_ms=$(awk '/^first_start_ns/ {s = $2} /^start_monotonic_ns/ {m = $2}
      END {printf "%.1f", (s - m) / 1e6}' "$dir/capture.raw.events" "$dir/player.txt" 2>/dev/null || true)"
  else
    device_line="server_xruns=$(awk '/server_xruns/ {print $4}' "$dir/recorder.txt" || true)"
  fi
  echo "$name $(basename "$dir") music=$(basename "$music") ppm=$ppm seconds=$seconds" \
       "$("$python" "$here/logged_underruns.py" "$dir/DEBUGLOG.txt") $device_line $(analyses "$dir" | tr '\n' ' ')" \
       "audio_cpu_ms=$(awk '/audio_cpu_ms/ {print $2}' "$dir/player.txt" || true)" | tee -a "$out/results.txt"
}

# What the capture tells of the music: a tone's spectrum, or the clicks against the clock; and on a card that keeps
# time, whether it is the music's samples halved.
analyses() {
  local capture=$1/capture.raw
  if [ -n "$tone_hz" ]; then
    "$python" "$here/analyse_spectrum.py" "$capture" "$tone_hz" --stretches "$1/spectrum.txt" 2>&1 || true
  elif [ "${track[0]:-}" = click ]; then
    "$python" "$here/analyse_capture.py" "$capture" "$seconds" 2>&1 || true
  fi
  if [ "$ppm" = 0 ] && [ "$device" = card ] && [[ $music == *.wav ]]; then
    "$python" "$here/compare_samples.py" "$capture" "$music" 2>&1 || true
  fi
}

set_up
jackd_pid=""
if [ "$device" = jack ]; then start_jack_server; fi
for ((play = 1; play <= plays; ++play)); do
  for entry in "$@"; do
    play_once "${entry%%=*}" "${entry#*=}" "$out/$device-${entry%%=*}-$play"
  done
done
if [ -n "$jackd_pid" ]; then kill "$jackd_pid"; wait "$jackd_pid" || true; fi

#!/usr/bin/env bash
# deps.sh [--tests]: installs the Debian packages the build and the game need, when any is missing; with --tests also
# those only the tests need (compilers and libraries of the test and fuzz builds, the virtual X server and its tools).
set -euo pipefail

packages=(
  cmake ninja-build ccache g++ pkg-config
  libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev
  libpng-dev libjpeg-dev zlib1g-dev libvorbis-dev libmpg123-dev libmp3lame-dev
  libasound2-dev libzita-resampler-dev libboost-dev libcairo2-dev libfontconfig-dev fonts-ipafont-gothic libcurl4-openssl-dev libhwy-dev
)
test_packages=(
  clang libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xdotool x11-apps x11-utils x11-xserver-utils openbox netpbm python3
)
case "${1:-}" in
  "") ;;
  --tests) packages+=("${test_packages[@]}") ;;
  *) echo "usage: $0 [--tests]" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo_cmd=""
  [ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
  $sudo_cmd apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y --no-install-recommends "${missing[@]}"
fi

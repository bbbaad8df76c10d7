#!/usr/bin/env bash
# Installs every Debian package the build, tests, fuzzers and benchmarks need; quiet and idempotent.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache pkg-config git
  clang libclang-rt-14-dev lld
  zlib1g-dev libpng-dev libjpeg62-turbo-dev libopenjp2-7-dev libgif-dev
  libfreetype-dev libtinyxml2-dev libogg-dev libvorbis-dev libcjson-dev
  libsdl2-dev libasound2-dev libpixman-1-dev libcurl4-openssl-dev libssl-dev openssl
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-dejavu-core fonts-comic-neue xvfb xauth xdotool
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq >/dev/null
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
echo "install-deps: done"

#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the demo need, or the packages given as
# arguments instead. Idempotent: does nothing when everything is already there.
set -euo pipefail

PACKAGES=(
  build-essential cmake ccache pkg-config
  juce-modules-source juce-modules-source-data juce-tools
  libasound2-dev libfreetype-dev libfontconfig1-dev
  libx11-dev libxrandr-dev libxinerama-dev libxcursor-dev libxext-dev libxtst-dev
  libflac-dev libogg-dev libvorbis-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  liblilv-dev lilv-utils lv2-dev
  xvfb xauth
  clang libclang-rt-14-dev
  libclang-rt-19-dev sordi
  fonts-dejavu-core
  help2man
  libjack-jackd2-dev jackd2
)

if [ $# -gt 0 ]; then
  PACKAGES=("$@")
fi

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all packages present"
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi

echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"

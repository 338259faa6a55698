#!/usr/bin/env bash
# `make bench`: builds Release and prints the benchmark table (tools/bench/run_bench.py):
# Google Benchmark figures, the built LV2 beside its open-source peers in a lilv host,
# silence against signal, construction, memory, the editor (first open, the memory it adds in
# process and through JUCE's hosting of the built VST3 and LV2, the CPU it takes open with nothing
# moving and with audio moving its rings), the binaries' sizes, and the goals.
#
#   scripts/bench.sh [--callgrind] [--keep DIR] [--passes N] [--no-peers]
#     --callgrind   count instructions per frame in the LV2 host (repeatable on a busy
#                   machine; takes some minutes) instead of timing
#     --keep DIR    keep the callgrind profiles (callgrind_annotate DIR/callgrind.LABEL.out)
#
# The peers (Debian's calf-plugins, x42-plugins, fomp, lsp-plugins-lv2) and valgrind are
# installed here, not by the build's own dependency list: only this target needs them.
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD_DIR=$(realpath -m "${BUILD_DIR:-$ROOT/build}")
JOBS=${JOBS:-$(nproc)}

PACKAGES=(calf-plugins x42-plugins fomp lsp-plugins-lv2 valgrind python3 xvfb xauth liblilv-dev lv2-dev libbenchmark-dev)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  echo "bench: installing ${missing[*]}" >&2
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
fi

export CCACHE_SLOPPINESS=time_macros CCACHE_BASEDIR=$ROOT
mkdir -p "$BUILD_DIR"
echo "bench: building Release (log: $BUILD_DIR/bench-build.log)" >&2
if ! { cmake -S "$ROOT" -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=Release &&
       cmake --build "$BUILD_DIR" -j"$JOBS" --target vela_bench vela_cost vela_lv2_cost vela_editor_host VelaStrix_LV2 VelaStrix_VST3; } \
     >"$BUILD_DIR/bench-build.log" 2>&1; then
  tail -n 40 "$BUILD_DIR/bench-build.log" >&2
  exit 1
fi

BUNDLE="$BUILD_DIR/VelaStrix_artefacts/Release/LV2/Vela Strix.lv2"
VST3="$BUILD_DIR/VelaStrix_artefacts/Release/VST3/Vela Strix.vst3"
URI=$(sed -n 's/^set(VELA_LV2_URI "\(.*\)")$/\1/p' "$ROOT/CMakeLists.txt")

cd "$ROOT"
exec python3 "$ROOT/tools/bench/run_bench.py" --build "$BUILD_DIR" --bundle "$BUNDLE" --vst3 "$VST3" --uri "$URI" "$@"

#!/usr/bin/env bash
# Renders a fixed matrix of settings through a vela-strix-render binary and writes one checksum
# per output: run it with the renderer built before and after a change that must not alter a
# sample, and diff the two lists.
#
#   scripts/render-identity.sh RENDERER OUTDIR
#
# The matrix: every factory preset, each with oversampling off and on in each of its three
# types, the overdrive off and on in both of its types, and three block sizes; 2 s of seeded
# noise and a 110 Hz tone at 48 kHz, the drifts seeded. Writes OUTDIR/checksums.txt.
set -euo pipefail
RENDER=$(realpath "$1")
OUT=$(realpath -m "$2")
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
mkdir -p "$OUT"

INPUT="$OUT/input.wav"
python3 - "$INPUT" <<'EOF'
import math, random, struct, sys, wave
rate, seconds = 48000, 2
rng = random.Random(7)
frames = bytearray()
for i in range(rate * seconds):
    tone = 0.3 * math.sin(2 * math.pi * 110 * i / rate)
    for _ in range(2):
        frames += struct.pack('<h', int(32767 * max(-1.0, min(1.0, tone + 0.2 * (rng.random() * 2 - 1)))))
with wave.open(sys.argv[1], 'wb') as w:
    w.setnchannels(2); w.setsampwidth(2); w.setframerate(rate); w.writeframes(bytes(frames))
EOF

VARIANTS=(
  ""
  "--set os=ON --set ostype=Vint."
  "--set os=ON --set ostype=Intel."
  "--set os=ON --set ostype=HD"
  "--set overdrv=ON --set drive=0.7"
  "--set overdrv=ON --set drive=0.7 --set altdrivebtn=1"
  "--set overdrv=ON --set drive=0.4 --set altdrivebtn=1 --set os=ON --set ostype=HD"
)
: > "$OUT/checksums.txt"
n=0
for preset in "$ROOT"/presets/*.VelaPreset; do
  name=$(basename "$preset" .VelaPreset)
  for v in "${!VARIANTS[@]}"; do
    for block in 32 512 1024; do
      file="$OUT/$(echo "$name" | tr ' ' '_')-v$v-b$block.wav"
      # shellcheck disable=SC2086
      "$RENDER" "$INPUT" "$file" --preset "$preset" ${VARIANTS[$v]} --block "$block" --seed 1 --bits 32 --quiet
      echo "$(md5sum < "$file" | cut -d' ' -f1)  $(basename "$file")" >> "$OUT/checksums.txt"
      rm -f "$file"
      n=$((n + 1))
    done
  done
done
echo "render-identity: $n renders, checksums in $OUT/checksums.txt"

#!/usr/bin/env bash
# The include rule of Source/ (README, "Layout"). Every folder, and what it may include of the
# others (A <- B: B may include A):
#   util/                         nothing of the others
#   dsp/ <- modules/ <- engine/   the signal path, bottom up
#   presets/                      util/ only: the state format, the preset and settings files
#   plugin/                       engine/, presets/, util/, and gui/VelaEditor.h (createEditor)
#   gui/                          plugin/, presets/, util/, and of the engine only its
#                                 telemetry and the stepped-mode frequencies
# Exits non-zero and names every offending line.
set -euo pipefail
cd "$(dirname "$0")/../Source"

status=0

check() { # folder, forbidden include prefixes (a regular expression)
  local folder=$1 forbidden=$2 hits
  hits=$(grep -nE "^[[:space:]]*#[[:space:]]*include[[:space:]]*[\"<]($forbidden)/" -r "$folder" --include='*.h' --include='*.cpp' || true)
  if [ -n "$hits" ]; then
    echo "check-includes: $folder/ must not include $forbidden/ headers:" >&2
    echo "$hits" | sed 's/^/  /' >&2
    status=1
  fi
}

check util 'dsp|modules|engine|plugin|gui|presets'
check dsp 'plugin|gui|presets|engine|modules'
check modules 'plugin|gui|presets|engine'
check engine 'plugin|gui|presets'
check presets 'dsp|modules|engine|plugin|gui'
check gui 'dsp|modules'

# The two sanctioned reaches across: the processor creates its editor, and the editor reads the
# engine's telemetry and the stepped frequencies (its other engine access goes through the processor).
exceptions() { # folder, forbidden prefix, allowed headers (a regular expression)
  local folder=$1 forbidden=$2 allowed=$3 hits
  hits=$(grep -nE "^[[:space:]]*#[[:space:]]*include[[:space:]]*[\"<]$forbidden/" -r "$folder" --include='*.h' --include='*.cpp' \
           | grep -vE "[\"<]$forbidden/($allowed)[\">]" || true)
  if [ -n "$hits" ]; then
    echo "check-includes: $folder/ may include only $forbidden/($allowed):" >&2
    echo "$hits" | sed 's/^/  /' >&2
    status=1
  fi
}
exceptions plugin gui 'VelaEditor\.h'
exceptions gui engine 'EngineTelemetry\.h|SteppedFrequencies\.h'

# A header named without its folder resolves beside the including file: catch those too.
for folder in modules dsp engine; do
  hits=$(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"(VelaProcessor|VelaEditor|VelaGUI|PresetManagerGui)\.h"' -r "$folder" || true)
  if [ -n "$hits" ]; then
    echo "check-includes: $folder/ must not include the processor or GUI:" >&2
    echo "$hits" | sed 's/^/  /' >&2
    status=1
  fi
done

[ $status -eq 0 ] && echo "check-includes: the include rule holds"
exit $status

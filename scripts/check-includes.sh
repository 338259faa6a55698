#!/usr/bin/env bash
# The include rule of Source/ (README, "Layout"): dependencies point one way,
#   dsp/ <- modules/ <- engine/ <- plugin/ -> gui/   (A <- B: B may include A)
# so no file in modules/, dsp/ or engine/ includes a plugin/ or gui/ header, modules/ and dsp/
# include nothing of the engine, and presets/ (the library) includes no gui/ header.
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

check modules 'plugin|gui|presets|engine'
check dsp 'plugin|gui|presets|engine|modules'
check engine 'plugin|gui|presets'
check presets 'gui'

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

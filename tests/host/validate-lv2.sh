#!/usr/bin/env bash
# Runs Debian's lv2_validate over a built LV2 bundle and fails on any error that is not in
# the allow-list of errors the framework's metadata generator writes (one normalised line
# each: message | subject | predicate | object, blank nodes as _). Exits 77 (a CTest skip)
# when lv2_validate or sord_validate is missing.
#   validate-lv2.sh <bundle> <allow-list>
set -euo pipefail

bundle="${1:?usage: validate-lv2.sh <bundle> <allow-list>}"
allow="$(realpath "${2:?usage: validate-lv2.sh <bundle> <allow-list>}")"

if ! command -v lv2_validate >/dev/null || ! command -v sord_validate >/dev/null; then
  echo "lv2_validate or sord_validate missing (packages lv2-dev, sordi), skipped"
  exit 77
fi

# lv2_validate does not quote its arguments: work on a copy whose path has no spaces.
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
cp -r "$bundle" "$scratch/bundle.lv2"
cd "$scratch/bundle.lv2"

lv2_validate ./*.ttl > "$scratch/report" 2>&1 || true
grep -q "^Found [0-9]* errors" "$scratch/report" || { cat "$scratch/report"; echo "lv2_validate gave no verdict"; exit 1; }

# One line per error: the message and the three lines of its triple.
awk '
  /^error: / { if (msg != "") print msg; msg = substr($0, 8); n = 0; next }
  msg != "" && /^       / { t = $1; if (t ~ /^b[0-9]+$/) t = "_"; msg = msg " | " t; next }
  END { if (msg != "") print msg }
' "$scratch/report" | sed 's/ | *$//' | sort -u > "$scratch/errors"

unexpected="$(grep -vxF -f <(grep -v '^#' "$allow" | sed '/^$/d') "$scratch/errors" || true)"
echo "$(wc -l < "$scratch/errors") distinct errors, all but these in the allow-list:"
echo "${unexpected:-(none)}"
[ -z "$unexpected" ]

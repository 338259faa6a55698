#!/usr/bin/env bash
# Ardour, headless, with the built plug-ins: for the LV2 and the VST3 in turn, records noise on
# a stereo track of a session on the Dummy backend, inserts the plug-in, sets controls through
# Ardour, saves, reopens and exports EXPORTS times with ardour7-export. Checks: found and
# instantiated; Ardour's controls equal the plug-in's own values on a fresh instance and after
# reopening; the latency; every export finite, low-pass filtered as set and equal to
# vela-strix-render's output. Nothing is installed into the user's folders: HOME, the XDG
# folders and the plug-in search paths all point into WORK. Exit 77 when Ardour is missing.
set -uo pipefail

EXPORTS=${VELA_DAW_EXPORTS:-6}
ATTEMPTS=${VELA_DAW_ATTEMPTS:-8}
SECONDS_OF_INPUT=4
while [ $# -gt 0 ]; do
  case "$1" in
    --vst3) VST3=$2; shift 2 ;;
    --lv2) LV2=$2; shift 2 ;;
    --uri) URI=$2; shift 2 ;;
    --render) RENDER=$2; shift 2 ;;
    --check) CHECK=$2; shift 2 ;;
    --work) WORK=$2; shift 2 ;;
    *) echo "unknown argument $1" >&2; exit 2 ;;
  esac
done

ARDOUR_LIB=/usr/lib/ardour7
if ! command -v ardour7-lua >/dev/null || [ ! -x "$ARDOUR_LIB/utils/ardour7-export" ]; then
  echo "Ardour 7 is not installed: skipped (make daw-test installs it)"
  exit 77
fi

HERE=$(cd "$(dirname "$0")" && pwd)
rm -rf "$WORK"
mkdir -p "$WORK/home" "$WORK/bin" "$WORK/presets" "$WORK/config"
WORK=$(cd "$WORK" && pwd)

# A private home: Ardour's configuration, its plug-in caches and the plug-in's own files.
export HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/home/.config" XDG_CACHE_HOME="$WORK/home/.cache" \
       XDG_DATA_HOME="$WORK/home/.local/share"
export VST3_PATH=$(dirname "$VST3") LV2_PATH=$(dirname "$LV2")
export VELA_PRESET_DIR="$WORK/presets" VELA_CONFIG_DIR="$WORK/config" VELA_DRIFT_SEED=1
# The session utilities run through Debian's wrapper, which finds them by the name it is called by.
ln -s "$ARDOUR_LIB/utils/ardour-util.sh" "$WORK/bin/ardour7-export"

failures=0
known_limits=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }
ok() { echo "ok: $*"; }

# The controls set through Ardour, in Ardour's units for each format: LPF 1 kHz, 24 dB/oct,
# oversampling on. The LV2's controls are the plug-in's own units; the VST3's are normalised.
LPF_NORM=$(awk 'BEGIN { printf "%.9f", ((1000 - 40) / (24000 - 40)) ^ 0.5 }')
declare -A SETTINGS=(
  [LV2]="ov_vela_hcut=1000;ov_vela_hcslope=1;ov_vela_os=1"
  [VST3]="LPF=$LPF_NORM;LPF SLOPE=0.5;OS ACTV=1"
)
RENDER_SETTINGS=(--set ov_vela_hcut=1000 --set ov_vela_hcslope=1 --set ov_vela_os=1)

echo "== scanning the VST3 with ardour-vst3-scanner"
if LD_LIBRARY_PATH="$ARDOUR_LIB" "$ARDOUR_LIB/ardour-vst3-scanner" -f "$VST3" > "$WORK/scan.log" 2>&1; then
  ok "ardour-vst3-scanner indexed $(basename "$VST3")"
else
  fail "ardour-vst3-scanner on $VST3 (see $WORK/scan.log)"
fi

run_lua() { # mode format dir name report
  VELA_DAW_MODE=$1 VELA_DAW_FORMAT=$2 VELA_DAW_DIR=$3 VELA_DAW_NAME=$4 VELA_DAW_REPORT=$5 \
    VELA_DAW_SECONDS=$SECONDS_OF_INPUT VELA_DAW_SETTINGS=${SETTINGS[$2]:-} \
    timeout 300 ardour7-lua "$HERE/session.lua" > "$5.log" 2>&1
  local rc=$?
  grep -q "^done" "$5" 2>/dev/null || { echo "ardour7-lua $1 $2 ended with $rc, log:"; tail -20 "$5.log"; return 1; }
}

# The plug-in's state as Ardour stored it in a snapshot, written to a file.
extract_state() { # format session-dir snapshot out
  local format=$1 dir=$2 snapshot=$3 out=$4
  if [ "$format" = VST3 ]; then
    # A .vstpreset image, base64 in the plug-in's <chunk> node.
    tr -d ' \n' < "$dir/$snapshot.ardour" | sed -n 's:.*<chunk>\([^<]*\)</chunk>.*:\1:p' | base64 -d > "$out"
  else
    # The plug-in's state file (the newest state folder the snapshot names) holds the blob as base64.
    local state
    state=$(sed -n 's:.*<lv2[^>]* state-dir="\([^"]*\)".*:\1:p' "$dir/$snapshot.ardour" | head -n 1)
    local file
    file=$(ls "$dir"/plugins/*/"$state"/state.ttl 2>/dev/null | head -n 1)
    [ -n "$file" ] || return 1
    # JUCE's wrapper stores it as one string property, in JUCE's own base64.
    tr -d '\n' < "$file" | sed -n 's/.*:StateString> *"\([^"]*\)".*/\1/p' > "$out.b64"
    "$CHECK" unbase64 "$out.b64" "$out"
  fi
  [ -s "$out" ]
}

declare -A SUMMARY

# EXPORTS exports of a session. ardour7-export corrupts its own heap now and then (glibc aborts
# in ~PortExportChannel, and the file it leaves can hold garbage samples) or hangs as the export
# starts (its main thread waits for its butler thread, which waits on a lock; no plug-in code on
# any stack): a quarter of its runs on this machine, as often without the plug-in (the control
# session) as with either format. Such an attempt is counted and retried, up to ATTEMPTS
# attempts; a hang is killed after 30 s (an export takes about 4 s). Only an attempt that exits
# 0 is judged: an export is good when its file passes the checks. Sets good and SUMMARY[format].
export_repeatedly() { # format dir name
  local format=$1 dir=$2 name=$3 i attempt rc result crashes=0 hangs=0 crashed_but_correct=0 shifted=0
  good=0
  for i in $(seq 1 "$EXPORTS"); do
    local out="$WORK/$format-export-$i.wav"
    for attempt in $(seq 1 "$ATTEMPTS"); do
      rm -f "$out"
      timeout -k 5 30 "$WORK/bin/ardour7-export" -b float -o "$out" "$dir" "$name" > "$out.$attempt.log" 2>&1
      rc=$?
      [ $rc -eq 0 ] && break
      if [ $rc -eq 124 ] || [ $rc -eq 137 ]; then
        hangs=$((hangs + 1))
        echo "  export $i, attempt $attempt: ardour7-export hung, killed after 30 s"
      else
        crashes=$((crashes + 1))
        echo "  export $i, attempt $attempt: ardour7-export ended with $rc:" \
          "$(grep -o -m1 -i '[a-z(): !]*\(free\|corrupt\|segmentation\|abort\)[a-z(): !]*' "$out.$attempt.log" | head -n 1)"
        if [ "$format" != none ] && "$CHECK" audio "$out" "$WORK/$format-reference.wav" "$WORK/$format-input.wav" 0.5 1e-3 -40 > /dev/null; then
          crashed_but_correct=$((crashed_but_correct + 1))
        fi
      fi
    done
    if [ "$format" = none ]; then
      [ $rc -eq 0 ] && [ -s "$out" ] && good=$((good + 1))
      continue
    fi
    if [ $rc -ne 0 ]; then
      echo "  export $i: BAD: none of $ATTEMPTS attempts of ardour7-export exited 0"
    elif result=$("$CHECK" audio "$out" "$WORK/$format-reference.wav" "$WORK/$format-input.wav" 0.5 1e-3 -40); then
      good=$((good + 1))
      echo "  export $i: $result"
      # Equal to the reference, but not where the session puts it: seen now and then (VST3).
      case "$result" in *" lag=0 "*) ;; *) shifted=$((shifted + 1)) ;; esac
    else
      echo "  export $i: BAD: $result"
    fi
  done
  SUMMARY[$format]="$good of $EXPORTS exports good ($shifted of them shifted by a few samples); retried: $crashes attempts that aborted ($crashed_but_correct of them after writing a correct file), $hangs that hung"
}
for format in LV2 VST3; do
  echo "== $format"
  dir="$WORK/$format"
  name="vela-$format"
  bundle=$([ "$format" = VST3 ] && echo "$VST3" || echo "$LV2")
  lower=$(echo "$format" | tr 'A-Z' 'a-z')

  if ! run_lua create "$format" "$dir" "$name" "$WORK/$format-create.txt"; then
    fail "$format: session created, plug-in found and inserted"
    continue
  fi
  grep "^instantiated" "$WORK/$format-create.txt" | sed 's/^/  /'
  ok "$format: found by Ardour and instantiated"

  if ! run_lua reopen "$format" "$dir" "$name" "$WORK/$format-reopen.txt"; then
    fail "$format: session reopened"
    continue
  fi

  for snapshot in fresh reopened; do
    report=$([ $snapshot = fresh ] && echo "$WORK/$format-create.txt" || echo "$WORK/$format-reopen.txt")
    if ! extract_state "$format" "$dir" "$name-$snapshot" "$WORK/$format-$snapshot.state"; then
      fail "$format: the plug-in's state in snapshot $name-$snapshot"
      continue
    fi
    "$CHECK" truth "$lower" "$bundle" "$URI" "$WORK/$format-$snapshot.state" > "$WORK/$format-$snapshot.truth"
    if "$CHECK" controls "$lower" "$WORK/$format-$snapshot.truth" "$report" "$snapshot"; then
      ok "$format: Ardour's controls and latency equal the plug-in's ($snapshot)"
    elif [ "$format" = LV2 ] && "$CHECK" controls "$lower" "$WORK/$format-$snapshot.truth" "$report" "$snapshot" --latency-only > /dev/null; then
      # Ardour 7.3 shows an LV2 parameter (patch:writable) as the last value Ardour itself set:
      # it ignores the plug-in's patch:Set messages (lilv.* shows the plug-in sends all 56).
      echo "known Ardour 7.3 limit: $format: Ardour's controls do not follow the plug-in's values ($snapshot); latency equal"
      known_limits=$((known_limits + 1))
    else
      fail "$format: Ardour's controls and latency equal the plug-in's ($snapshot)"
    fi
  done

  # The values set through Ardour are the ones the plug-in restored on reopening.
  restored=$(awk -F'\t' 'function near(a, b) { return a - b < 1e-3 && b - a < 1e-3 }
    ($1 == "ov_vela_hcut" && near($3, 1000)) || ($1 == "ov_vela_hcslope" && near($3, 1)) || ($1 == "ov_vela_os" && near($3, 1))' \
    "$WORK/$format-reopened.truth" | wc -l)
  if [ "$restored" -eq 3 ]; then
    ok "$format: the plug-in restored LPF 1 kHz, 24 dB and OS on from the session"
  else
    fail "$format: the plug-in restored LPF 1 kHz, 24 dB and OS on from the session"
  fi

  # The input the session recorded, rendered by vela-strix-render with the same settings.
  files=("$dir"/interchange/*/audiofiles/*%L.wav)
  "$CHECK" merge "${files[0]}" "${files[0]/\%L/%R}" "$WORK/$format-input.wav" \
    && "$RENDER" "$WORK/$format-input.wav" "$WORK/$format-reference.wav" "${RENDER_SETTINGS[@]}" --seed 1 --bits 32 --block 1024 --quiet \
    || fail "$format: reference rendered"

  export_repeatedly "$format" "$dir" "$name"
  if [ "$good" -eq "$EXPORTS" ]; then
    ok "$format: ${SUMMARY[$format]}"
  else
    fail "$format: ${SUMMARY[$format]}"
  fi
done

# The same recording without the plug-in: how often Ardour's export tool fails on its own.
echo "== control: no plug-in"
if run_lua create none "$WORK/none" vela-none "$WORK/none-create.txt"; then
  export_repeatedly none "$WORK/none" vela-none
  echo "control: ${SUMMARY[none]}"
else
  fail "control session created"
fi

echo "== summary"
for format in LV2 VST3 none; do
  [ -n "${SUMMARY[$format]:-}" ] && echo "$format: ${SUMMARY[$format]}"
done
echo "== $failures failed; $known_limits known Ardour limits met"
[ $failures -eq 0 ]

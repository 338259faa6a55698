#!/usr/bin/env bash
# The Debian package end to end, as root (CI): lintian over it, `apt-get install ./…deb`, the
# installed files, the manual page, a render with the installed renderer, JUCE's hosting (and
# Ardour's, when it is installed) finding the plug-ins in the system folders, a first
# instance filling an empty user folder from the package; then `apt-get purge`, which must
# leave the installed-package list exactly as it was.
#   package-check.sh [BUILD_DIR]      (after `make package`)
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build}
export DEBIAN_FRONTEND=noninteractive

SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"

deb=$(ls "$BUILD"/vela-strix_*.deb 2>/dev/null | head -n 1 || true)
[ -n "$deb" ] || { echo "package-check: no package in $BUILD (run make package)"; exit 1; }
deb=$(realpath "$deb")

if dpkg-query -W -f='${Status}' vela-strix 2>/dev/null | grep -q "install ok installed"; then
  echo "package-check: vela-strix is installed already; purge it first (this check installs and removes it)"
  exit 1
fi

bash scripts/install-deps.sh lintian lilv-utils man-db

work=$(mktemp -d /tmp/vela-package-check-XXXXXX)
before="$work/packages-before"
dpkg-query -W -f='${Package}:${Architecture} ${Version}\n' | sort > "$before"
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }
ok() { echo "ok: $*"; }

purge() {
  # The package, and whatever apt installed along with it, so the list matches the one before.
  local added
  added=$(comm -13 <(cut -d' ' -f1 "$before") <(dpkg-query -W -f='${Package}:${Architecture}\n' | sort) | tr '\n' ' ')
  [ -z "$added" ] || $SUDO apt-get purge -y -qq $added > "$work/purge.log" 2>&1 || cat "$work/purge.log"
}
trap 'purge; rm -rf "$work"' EXIT

echo "== lintian $(basename "$deb")"
# Tags the package overrides are shown with a leading N: and do not fail the check.
lintian --info --show-overrides "$deb" | tee "$work/lintian.txt" || true
if grep -qE '^[EW]: ' "$work/lintian.txt"; then fail "lintian reports errors or warnings"; else ok "lintian: no errors or warnings"; fi

echo "== dpkg -c"
dpkg -c "$deb" | awk '{ $1=$2=$3=$4=$5=""; sub(/^ +/, ""); print }'
dpkg-deb -f "$deb" Depends

echo "== apt-get install $deb"
$SUDO apt-get install -y -qq "$deb" > "$work/install.log" 2>&1 || { cat "$work/install.log"; fail "apt-get install"; exit 1; }
ok "installed $(dpkg-query -W -f='${Package} ${Version}' vela-strix)"

for f in "/usr/lib/vst3/Vela Strix.vst3/Contents/x86_64-linux/Vela Strix.so" \
         "/usr/lib/lv2/Vela Strix.lv2/libVela Strix.so" "/usr/lib/lv2/Vela Strix.lv2/manifest.ttl" \
         "/usr/lib/lv2/Vela Strix.lv2/dsp.ttl" /usr/share/man/man1/vela-strix-render.1.gz \
         /usr/share/doc/vela-strix/copyright /usr/share/doc/vela-strix/changelog.gz; do
  [ -f "$f" ] || fail "missing $f"
done
[ "$(command -v vela-strix-render)" = /usr/bin/vela-strix-render ] && ok "vela-strix-render on the PATH" || fail "vela-strix-render not /usr/bin"
presets=$(find /usr/share/vela-strix/presets -name '*.VelaPreset' 2>/dev/null | wc -l)
guides=$(find /usr/share/vela-strix/guides -name '*.pdf' 2>/dev/null | wc -l)
[ "$presets" -eq "$(find presets -name '*.VelaPreset' | wc -l)" ] && ok "$presets factory presets" || fail "$presets factory presets installed"
[ "$guides" -eq 3 ] && ok "3 user guides" || fail "$guides user guides installed"

# The manual page is the --help text.
if man -P cat vela-strix-render 2> "$work/man.err" | grep -q -- "--list-parameters"; then ok "man vela-strix-render"; else cat "$work/man.err"; fail "man vela-strix-render"; fi

# The installed renderer with an installed preset: the same samples as the build tree's.
home="$work/home"; mkdir -p "$home"
"$BUILD/tools/render/vela_demo_loop" "$work/loop.wav" > /dev/null
render() { # renderer output
  HOME="$home" VELA_PRESET_DIR="$work/presets" "$1" "$work/loop.wav" "$2" \
    --preset /usr/share/vela-strix/presets/Telephone.VelaPreset --seed 1 --quiet || fail "render with $1"
}
render /usr/bin/vela-strix-render "$work/installed.wav"
render "$BUILD/tools/render/vela-strix-render" "$work/built.wav"
cmp -s "$work/installed.wav" "$work/built.wav" && ok "installed renderer: Telephone preset rendered, same samples as the build's" \
  || fail "installed renderer's output differs from the build's"

# LV2 hosts' default search (lilv without LV2_PATH) finds the bundle.
if HOME="$home" env -u LV2_PATH lv2ls | grep -qx "https://orvanekinetic.com/plugins/vela-strix"; then ok "lv2ls lists the plug-in"; else fail "lv2ls does not list the plug-in"; fi

# JUCE's hosting from the system folders, and a first instance filling the user's folders.
if VELA_EXPECT_INSTALLED=1 "$BUILD/tests/host/vela_host_tests" --gtest_filter='InstalledPackage.*' > "$work/hosted.log" 2>&1; then
  ok "JUCE hosting: both formats found in /usr/lib, factory files copied into an empty user folder"
else
  cat "$work/hosted.log"; fail "InstalledPackage tests"
fi

# Ardour's own scanner and plug-in list, when Ardour is installed (make daw-test installs it).
if command -v ardour7-lua > /dev/null && [ -x /usr/lib/ardour7/ardour-vst3-scanner ]; then
  ardour_env=(env -u LV2_PATH -u VST3_PATH HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_CACHE_HOME="$home/.cache")
  if "${ardour_env[@]}" LD_LIBRARY_PATH=/usr/lib/ardour7 /usr/lib/ardour7/ardour-vst3-scanner -f "/usr/lib/vst3/Vela Strix.vst3" > "$work/scan.log" 2>&1; then
    ok "ardour-vst3-scanner indexed /usr/lib/vst3/Vela Strix.vst3"
  else
    fail "ardour-vst3-scanner (log: $(tail -3 "$work/scan.log"))"
  fi
  # Ardour's plug-in list as a session would see it (the Dummy backend started), no search path set.
  cat > "$work/list.lua" <<'LUA'
local out = assert (io.open (os.getenv ("VELA_LIST_OUT"), "w"))
AudioEngine:set_backend ("None (Dummy)", "", "")
assert (AudioEngine:start (false) == 0, "the Dummy backend did not start")
for p in ARDOUR.LuaAPI.list_plugins ():iter () do
	if p.name == "Vela Strix" then out:write ("found\t" .. tostring (p.unique_id) .. "\t" .. tostring (p.path) .. "\n") end
end
out:close ()
LUA
  "${ardour_env[@]}" VELA_LIST_OUT="$work/ardour.txt" timeout 120 ardour7-lua "$work/list.lua" > "$work/ardour.log" 2>&1 || true
  cat "$work/ardour.txt" 2>/dev/null || true
  found=$(grep -c "^found" "$work/ardour.txt" 2>/dev/null || true); found=${found:-0}
  [ "$found" -ge 2 ] && ok "Ardour lists the plug-in in both formats" || fail "Ardour lists $found format(s) of the plug-in ($(tail -3 "$work/ardour.log"))"
else
  echo "skipped: Ardour is not installed (make daw-test installs it), its scan not checked"
fi

echo "== apt-get purge"
purge
trap 'rm -rf "$work"' EXIT
for f in "/usr/lib/vst3/Vela Strix.vst3" "/usr/lib/lv2/Vela Strix.lv2" /usr/bin/vela-strix-render /usr/share/vela-strix \
         /usr/share/man/man1/vela-strix-render.1.gz /usr/share/doc/vela-strix; do
  [ ! -e "$f" ] || fail "$f left behind"
done
dpkg-query -W -f='${Package}:${Architecture} ${Version}\n' | sort > "$work/packages-after"
if diff "$before" "$work/packages-after"; then ok "purged: the installed packages are as before"; else fail "installed packages differ after the purge"; fi

[ "$failures" -eq 0 ] && echo "package-check: all checks passed" || echo "package-check: $failures check(s) failed"
[ "$failures" -eq 0 ]

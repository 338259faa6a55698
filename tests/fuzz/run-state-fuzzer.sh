#!/usr/bin/env bash
# Builds the state-reader fuzzer with clang and runs it for a bounded time over the
# checked-in corpus. Exits 77 (a skip for CTest) when clang or its libFuzzer runtime
# is missing.
#   run-state-fuzzer.sh <fuzz build dir> [seconds]
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
build="${1:?usage: run-state-fuzzer.sh <build dir> [seconds]}"
seconds="${2:-30}"

cxx=""
for candidate in clang++ clang++-14; do
  if command -v "$candidate" >/dev/null 2>&1; then cxx="$(command -v "$candidate")"; break; fi
done
cc="${cxx/clang++/clang}"

if [ -z "$cxx" ] || ! command -v "$cc" >/dev/null 2>&1; then
  echo "state fuzzer: clang not found, skipped"
  exit 77
fi

probe="$(mktemp -d)"
trap 'rm -rf "$probe"' EXIT
printf 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }\n' > "$probe/probe.cpp"
if ! "$cxx" -fsanitize=fuzzer,address "$probe/probe.cpp" -o "$probe/probe" >/dev/null 2>&1; then
  echo "state fuzzer: clang's libFuzzer runtime is missing (libclang-rt-14-dev), skipped"
  exit 77
fi

cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" >/dev/null
cmake --build "$build" -j2 >/dev/null

# New findings go to a scratch folder; the checked-in corpus is only read.
scratch="$probe/corpus"
mkdir -p "$scratch"

# -timeout catches a parser that never returns; -rss_limit_mb one that allocates without bound.
"$build/vela_state_fuzzer_artefacts/RelWithDebInfo/vela_state_fuzzer" -max_total_time="$seconds" -timeout=5 -rss_limit_mb=1024 \
    -max_len=65536 -print_final_stats=1 "$scratch" "$here/corpus"

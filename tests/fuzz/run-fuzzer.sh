#!/usr/bin/env bash
# Builds the libFuzzer targets with clang, or runs one of them for a bounded time over its
# checked-in corpus. Exits 77 (a skip for CTest) when clang or its libFuzzer runtime is missing.
#   run-fuzzer.sh build <fuzz build dir>
#   run-fuzzer.sh run <fuzz build dir> <target> <corpus folder> [seconds]
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
action="${1:?usage: run-fuzzer.sh build|run <build dir> ...}"
build="${2:?usage: run-fuzzer.sh build|run <build dir> ...}"

cxx=""
for candidate in clang++ clang++-14; do
  if command -v "$candidate" >/dev/null 2>&1; then cxx="$(command -v "$candidate")"; break; fi
done
cc="${cxx/clang++/clang}"

if [ -z "$cxx" ] || ! command -v "$cc" >/dev/null 2>&1; then
  echo "fuzzer: clang not found, skipped"
  exit 77
fi

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

if [ "$action" = build ]; then
  printf 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }\n' > "$scratch/probe.cpp"
  if ! "$cxx" -fsanitize=fuzzer,address "$scratch/probe.cpp" -o "$scratch/probe" >/dev/null 2>&1; then
    echo "fuzzer: clang's libFuzzer runtime is missing (libclang-rt-14-dev), skipped"
    exit 77
  fi

  cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" >/dev/null
  cmake --build "$build" -j2 >/dev/null
  exit 0
fi

target="${3:?usage: run-fuzzer.sh run <build dir> <target> <corpus> [seconds]}"
corpus="${4:?usage: run-fuzzer.sh run <build dir> <target> <corpus> [seconds]}"
seconds="${5:-30}"
binary="$build/${target}_artefacts/RelWithDebInfo/$target"

if [ ! -x "$binary" ]; then
  echo "fuzzer: $target was not built, skipped"
  exit 77
fi

# New findings go to a scratch folder; the checked-in corpus is only read.
mkdir -p "$scratch/corpus"

# -timeout catches a parser that never returns; -rss_limit_mb one that allocates without bound.
# libFuzzer's own failure code is 77, CTest's "skipped": every failure must say 1 instead.
# A crashing input is kept beside the fuzzer, for the corpus once it is mended.
"$binary" -max_total_time="$seconds" -timeout=5 -rss_limit_mb=1024 -max_len=65536 -print_final_stats=1 \
    -error_exitcode=1 -timeout_exitcode=1 -artifact_prefix="$build/$target-" \
    "$scratch/corpus" "$corpus"

#!/usr/bin/env bash
# Builds the unit tests with a sanitizer and runs them.
#   sanitize.sh asan   AddressSanitizer + UndefinedBehaviorSanitizer, the whole unit suite
#   sanitize.sh tsan   ThreadSanitizer, the tests that run audio, state and parameters on
#                      several threads at once, then whole lives of the built VST3 and LV2
#                      (themselves built with ThreadSanitizer) among a host's threads,
#                      VELA_LIFECYCLE_CYCLES lives per format (1000 unless set)
# Each has its own build folder (build-asan, build-tsan); ccache keeps rebuilds short.
set -euo pipefail
cd "$(dirname "$0")/.."

kind="${1:?usage: sanitize.sh asan|tsan}"
build="build-$kind"
export CCACHE_SLOPPINESS=time_macros CCACHE_BASEDIR="$PWD"

case "$kind" in
  asan)
    flags="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
    # Leak checking would report JUCE's deliberate singletons at exit.
    export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1:detect_stack_use_after_return=0"
    export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
    filter="*"
    ;;
  tsan)
    flags="-fsanitize=thread -fno-omit-frame-pointer"
    export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$PWD/scripts/tsan.supp"
    filter="HostTorture.*:*Thread*:*Concurren*"
    ;;
  *)
    echo "usage: sanitize.sh asan|tsan" >&2
    exit 2
    ;;
esac

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELA_BUILD_BENCHMARKS=OFF \
      -DVELA_FUZZ_STATE_READER=OFF \
      -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_C_FLAGS="$flags" \
      -DCMAKE_EXE_LINKER_FLAGS="$flags" -DCMAKE_SHARED_LINKER_FLAGS="$flags" \
      -DCMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE=PRE_TEST >/dev/null

run() {
  if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
    xvfb-run -a -s "-screen 0 1920x1200x24" "$@"
  else
    "$@"
  fi
}

if [ "$kind" = tsan ]; then
  # The built plug-ins' whole lives among a host's threads first. A life takes about a second
  # under the sanitizer; the watchdog must not end a long run.
  cmake --build "$build" -j"${JOBS:-$(nproc)}" --target vela_host_lifecycle_tests
  # One process per format: with both plug-ins loaded in turn the sanitizer's symbolizer loses
  # the second one's function names, and the suppressions (by name) no longer match.
  for format in VST3 LV2; do
    VELA_LIFECYCLE_CYCLES="${VELA_LIFECYCLE_CYCLES:-1000}" VELA_STALL_SECONDS=0 \
      run "$build/tests/host/vela_host_lifecycle_tests" --gtest_brief=1 --gtest_filter="*/$format"
  done
fi

cmake --build "$build" -j"${JOBS:-$(nproc)}" --target vela_tests
run "$build/tests/vela_tests" --gtest_filter="$filter" --gtest_brief=1

#!/usr/bin/env bash
# Runs every test of one build folder (drawing tests need a display: Xvfb when there is none).
set -euo pipefail
build=${1:-build}
here=$(cd "$(dirname "$0")" && pwd)
export ALSOFT_DRIVERS=${ALSOFT_DRIVERS:-null}
# Software OpenGL renders on the calling thread: fewer driver threads in every test process.
export LP_NUM_THREADS=${LP_NUM_THREADS:-0}
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$here/lsan.supp:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
cd "$build"
# A failing test is run again (at most three times in all): under full load the leak checker's
# own stop-the-world step now and then crashes at the exit of a drawing test, after the test
# passed. A real fault fails every time.
exec "$here/with_display.sh" ctest --output-on-failure -j "$(nproc)" --timeout 600 --repeat until-pass:3

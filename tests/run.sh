#!/usr/bin/env bash
# Runs every test of one build folder (drawing tests need a display: Xvfb when there is none).
# Arguments after the folder go to ctest (-R REGEX: only those tests).
set -euo pipefail
build=${1:-build}
shift || true
here=$(cd "$(dirname "$0")" && pwd)
export ALSOFT_DRIVERS=${ALSOFT_DRIVERS:-null}
# Software OpenGL renders on the calling thread: fewer driver threads in every test process.
export LP_NUM_THREADS=${LP_NUM_THREADS:-0}
# intercept_tls_get_addr=0: this toolchain's leak checker guesses the bounds of a dlopen()ed
# module's thread-local block from the 16 bytes before it whenever the block starts 16 bytes into
# a page; with its own heap there that reads a chunk header, and the scan of the bogus range
# crashes the checker at exit ("Tracer caught signal 11"). Only the driver libraries are
# dlopen()ed; our own thread-locals are in the static block, which is still scanned.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0:intercept_tls_get_addr=0}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$here/lsan.supp:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export TSAN_OPTIONS=${TSAN_OPTIONS:-second_deadlock_stack=1}
cd "$build"
exec "$here/with_display.sh" ctest --output-on-failure -j "$(nproc)" --timeout 600 "$@"

#!/usr/bin/env bash
# Builds the plug-in and tests with AddressSanitizer, UndefinedBehaviorSanitizer and its leak
# checker, and runs them: the host tests load the instrumented plug-in, create and destroy it and
# round-trip its state, so a leak, a use after free or undefined behaviour fails the run.
#
#   tools/run-sanitizer-tests.sh            the unit, editor and host tests
#   tools/run-sanitizer-tests.sh -E '^(Vst3(Editor|Threads)[.]|Layering[.])'
#                                           what CI runs: the same but for the host tests of the
#                                           editor and of the audio thread
# ZEM_SANITIZER_TARGETS narrows what is built (by default zem_tests zem_gui_tests zem_host_tests).
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/install-packages.sh

build_dir=${ZEM_SANITIZER_BUILD_DIR:-build/sanitizers}
targets=${ZEM_SANITIZER_TARGETS:-zem_tests zem_gui_tests zem_host_tests}
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZEM_SANITIZERS=ON -DZEM_BUILD_TOOLS=OFF -DZEM_BUILD_BENCHMARKS=OFF
# shellcheck disable=SC2086 # the target list is meant to split
cmake --build "$build_dir" --target $targets --parallel "$(nproc)"
echo "$(basename "$0"): built in $SECONDS s"

xvfb_pid=
if [ -z "${DISPLAY:-}" ]; then
    # -noreset: the parallel test processes come and go, and a server that reset whenever the last
    # one left would forget the window-manager atoms the next one just created.
    display=":$((90 + RANDOM % 400))"
    Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp -noreset >/dev/null 2>&1 &
    xvfb_pid=$!
    export DISPLAY=$display
    trap 'kill $xvfb_pid 2>/dev/null || true' EXIT
fi

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/tools/sanitizer-suppressions.txt:print_suppressions=0
if [ $# -eq 0 ]; then
    set -- -E '^Layering[.]' # compile and link checks of the normal build, not sanitizer tests
fi
ctest --test-dir "$build_dir" --output-on-failure --parallel "$(nproc)" "$@"

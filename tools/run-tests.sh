#!/usr/bin/env bash
# Installs the build's packages, builds the plug-in and the tests, and runs them with ctest.
# Tests that need a display get one from Xvfb when none is set.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/install-packages.sh

build_dir=${ZEM_BUILD_DIR:-build/tests}
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZEM_BUILD_TESTS=ON
cmake --build "$build_dir" --parallel "$(nproc)"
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

ctest --test-dir "$build_dir" --output-on-failure --parallel "$(nproc)" "$@"

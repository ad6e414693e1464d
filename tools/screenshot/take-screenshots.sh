#!/usr/bin/env bash
# Builds the screenshot tool and writes the editor's pictures into build/tests/screens/editor
# (or the folder given), starting Xvfb when no display is set. With --readme it also copies the
# scale-1 picture to docs/editor.png, the picture the README shows.
set -euo pipefail
cd "$(dirname "$0")/../.."

readme=0
if [ "${1:-}" = "--readme" ]; then
    readme=1
    shift
fi
out=${1:-build/tests/screens/editor}
build_dir=${ZEM_BUILD_DIR:-build/tests}

cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZEM_BUILD_TESTS=ON >/dev/null
cmake --build "$build_dir" --target zem_screenshot -j 4

xvfb_pid=
if [ -z "${DISPLAY:-}" ]; then
    display=":$((100 + RANDOM % 800))"
    Xvfb "$display" -screen 0 2600x1600x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    export DISPLAY=$display
    trap 'kill $xvfb_pid 2>/dev/null || true' EXIT
    sleep 1
fi

"$build_dir/tools/screenshot/zem_screenshot" "$out"

if [ "$readme" = 1 ]; then
    mkdir -p docs
    cp "$out/editor-scale1-keyboard.png" docs/editor.png
    echo "docs/editor.png updated"
fi

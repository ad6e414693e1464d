#!/usr/bin/env bash
# Cross-builds the Windows x64 VST3 and VST2-API plug-in (built on FST), and the Windows smoke-test
# host, on Debian with MinGW-w64.
# Run as root: installs what it needs with apt-get. Idempotent: packages, the image libraries and
# the build tree (build/windows) are reused when present. The image libraries are cached outside
# the checkout, in ~/.cache/zem-grumblor/windows-image-libs (under $XDG_CACHE_HOME when set), so
# a fresh clone reuses them too; build-image-libs.sh rebuilds them when absent or made from other
# inputs.
#
#   tools/windows/build.sh
#
# Result: build/windows/targets/ZEM-Grumblor_artefacts/Release/VST3/ZEM-Grumblor.vst3, with the
# DLL at Contents/x86_64-win/ZEM-Grumblor.vst3 inside it, and
# build/windows/targets/ZEM-Grumblor_artefacts/Release/VST/ZEM-Grumblor.dll.
# ZEM_WINDOWS_BUILD_DIR and ZEM_WINDOWS_CACHE_DIR move the build tree and the library cache;
# each may be absolute or relative to the checkout.
set -euo pipefail
cd "$(dirname "$0")/../.."
repo=$PWD

build_dir=${ZEM_WINDOWS_BUILD_DIR:-build/windows}
cache_dir=${ZEM_WINDOWS_CACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/zem-grumblor/windows-image-libs}

bash tools/windows/install-packages.sh
image_libs=$(bash tools/windows/build-image-libs.sh "$cache_dir")

cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$repo/cmake/toolchains/x86_64-w64-mingw32.cmake" \
    -DJUCE_DIR=/usr/lib/x86_64-linux-gnu/cmake/JUCE-7.0.5 \
    -DZEM_WINDOWS_DEPS_PREFIX="$image_libs" \
    -DZEM_BUILD_TESTS=OFF -DZEM_BUILD_BENCHMARKS=OFF -DZEM_SANITIZERS=OFF
cmake --build "$build_dir" --target ZEM-Grumblor_VST3 ZEM-Grumblor_VST zem_windows_smoke --parallel "$(nproc)"

echo "Windows VST3: $build_dir/targets/ZEM-Grumblor_artefacts/Release/VST3/ZEM-Grumblor.vst3"
echo "Windows VST2-API plug-in: $build_dir/targets/ZEM-Grumblor_artefacts/Release/VST/ZEM-Grumblor.dll"

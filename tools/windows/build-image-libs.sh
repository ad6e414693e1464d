#!/usr/bin/env bash
# Cross-builds libpng and libjpeg as static Windows x64 libraries from Debian's source packages
# into a cache folder, and prints the prefix that holds them (include/ and lib/) as its last line.
# Debian's JUCE has its bundled copies of both removed, and Debian ships no MinGW builds of them.
# zlib comes from libz-mingw-w64-dev.
#
# Usage: build-image-libs.sh <cache-dir>
#
# The libraries are kept under <cache-dir>/<key>, where the key is a hash of everything that goes
# into them: this script and the cross toolchain file, the versions of the compiler, CMake, MinGW's
# headers and zlib, and the source versions of libpng and libjpeg. A build with the same key is
# reused as it stands; a change to any of these builds anew under another key; a build that did not
# finish leaves nothing under a key, so an absent or stale cache is always rebuilt.
set -euo pipefail

repo=$(cd "$(dirname "$0")/../.." && pwd)
cache=$(mkdir -p "$1" && cd "$1" && pwd)
toolchain=$repo/cmake/toolchains/x86_64-w64-mingw32.cmake
jobs=$(nproc)

# Progress goes to the error stream; the standard output carries only the prefix.
exec 3>&1 1>&2

# The upstream releases this build is made for. Debian may ship a newer packaging revision of
# the same release (security updates), so the revision is taken from what the archive offers.
png_upstream=1.6.39
jpeg_upstream=2.1.5

source_version() {  # <source package> <upstream version>: the archive's version of that release
    apt-cache showsrc "$1" | awk -v up="$2" '/^Version:/ { v = $2; sub(/^[0-9]+:/, "", v); if (index(v, up "-") == 1) print $2 }' \
        | sort -V | tail -n 1
}

fetch_source() {  # <source package> <version>: unpacks into $work/src, prints the folder
    local package=$1 version=$2
    local folder=$work/src/$package-${version#*:}
    if [ ! -d "$folder" ]; then
        rm -rf "$folder.tmp" && mkdir -p "$folder.tmp"
        (cd "$folder.tmp" && apt-get source -q "$package=$version" >&2)
        mv "$(find "$folder.tmp" -mindepth 1 -maxdepth 1 -type d | head -n 1)" "$folder"
        rm -rf "$folder.tmp"
    fi
    echo "$folder"
}

configure() {  # <source folder> <build folder> <cmake options...>
    local source=$1 build=$2
    shift 2
    cmake -S "$source" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_POSITION_INDEPENDENT_CODE=ON \
        -DCMAKE_INSTALL_PREFIX="$work/unused-install" "$@" >/dev/null
}

png_version=$(source_version libpng1.6 "$png_upstream")
[ -n "$png_version" ] || { echo "libpng $png_upstream is not in the archive's sources" >&2; exit 1; }
jpeg_version=$(source_version libjpeg-turbo "$jpeg_upstream")
[ -n "$jpeg_version" ] || { echo "libjpeg-turbo $jpeg_upstream is not in the archive's sources" >&2; exit 1; }

key=$({
    cat "$0" "$toolchain"
    x86_64-w64-mingw32-gcc-posix --version | head -n 1
    cmake --version | head -n 1
    dpkg-query -W mingw-w64-x86-64-dev libz-mingw-w64-dev
    echo "libpng1.6 $png_version libjpeg-turbo $jpeg_version"
} | sha256sum | cut -c 1-16)
prefix=$cache/$key
if [ -f "$prefix/complete" ]; then
    echo "Windows image libraries (libpng $png_version, libjpeg-turbo $jpeg_version) reused from $prefix"
    echo "$prefix" >&3
    exit 0
fi

# Built beside the cache entry and moved into place only when complete.
work=$cache/building-$key-$$
trap 'rm -rf "$work"' EXIT
rm -rf "$work"
mkdir -p "$work/prefix/include" "$work/prefix/lib"

echo "== building libpng $png_version for Windows x64"
source=$(fetch_source libpng1.6 "$png_version")
build=$work/build/libpng
# Only the static library: no tools, no tests, no shared build. zlib's headers come from the
# MinGW sysroot; the library itself is linked by whoever links libpng.
configure "$source" "$build" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
    -DZLIB_INCLUDE_DIR=/usr/x86_64-w64-mingw32/include -DZLIB_LIBRARY=/usr/x86_64-w64-mingw32/lib/libz.a
cmake --build "$build" --target png_static -j "$jobs"
cp "$build/libpng16.a" "$work/prefix/lib/libpng.a"
cp "$source/png.h" "$source/pngconf.h" "$build/pnglibconf.h" "$work/prefix/include/"

echo "== building libjpeg-turbo $jpeg_version for Windows x64"
source=$(fetch_source libjpeg-turbo "$jpeg_version")
build=$work/build/libjpeg
# The plain C library is enough for the few images the plug-in decodes, so no SIMD (which
# would need an assembler) and no TurboJPEG API.
configure "$source" "$build" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF \
    -DWITH_JAVA=OFF
cmake --build "$build" --target jpeg-static -j "$jobs"
cp "$build/libjpeg.a" "$work/prefix/lib/libjpeg.a"
# jpegint.h too: JUCE includes jpeglib.h with JPEG_INTERNALS defined, which pulls it in.
cp "$source/jpeglib.h" "$source/jmorecfg.h" "$source/jerror.h" "$source/jpegint.h" "$build/jconfig.h" \
    "$work/prefix/include/"

touch "$work/prefix/complete"
rm -rf "$prefix"
mv "$work/prefix" "$prefix"
echo "Windows image libraries ready in $prefix"
echo "$prefix" >&3

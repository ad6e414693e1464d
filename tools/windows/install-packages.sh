#!/usr/bin/env bash
# Installs every Debian package the Windows cross build and its Wine smoke test need. Run as root.
# Idempotent: packages already installed are not asked for again, and apt's lists are refreshed
# only when something is missing.
set -euo pipefail

packages=(
    cmake ninja-build pkg-config dpkg-dev
    juce-modules-source                         # JUCE's modules and the native juceaide
    fst-dev                                     # FST: the VST2 API headers the VST2-API plug-in is built on
    gcc-mingw-w64-x86-64-posix g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
    mingw-w64-x86-64-dev
    libz-mingw-w64-dev                          # zlib for the Windows build; libpng and libjpeg are built
    fonts-dejavu-core fonts-liberation fonts-lato   # the editor's fonts, embedded at build time
    wine wine64                                 # runs the Windows smoke test here
    xvfb                                        # Wine creates windows, so it needs a display
    libgl1-mesa-dri libglx-mesa0                # OpenGL for Wine's DXGI, which JUCE's windows use
)

# `apt-get source` needs source entries. Debian 12 ships only binary entries, so add the source
# twins of the main archive once. Files are written only when absent, so reruns change nothing.
source_list=/etc/apt/sources.list.d/zem-windows-deb-src.sources
added_sources=0
if [ ! -f "$source_list" ]; then
    cat >"$source_list" <<'SOURCES'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
    added_sources=1
fi

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
done

export DEBIAN_FRONTEND=noninteractive
if [ ${#missing[@]} -gt 0 ] || [ "$added_sources" = 1 ]; then
    apt-get update -q
fi
if [ ${#missing[@]} -gt 0 ]; then
    apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

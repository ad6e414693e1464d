#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the benchmark need. Run as root.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config
    python3                    # the factory bank generator and its check
    juce-modules-source        # JUCE 7.0.5 and the -dev packages its modules link against
    fst-dev                    # FST: the VST2 API headers the VST2-API plug-in is built on
    libgtest-dev libgmock-dev libbenchmark-dev
    xvfb xauth                 # a display for tests that open windows
    fonts-dejavu-core fonts-liberation fonts-lato   # the editor's fonts, embedded at build time
)

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
done

if [ ${#missing[@]} -gt 0 ]; then
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -q
    apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

#!/usr/bin/env bash
# Builds the Windows x64 VST3 and VST2-API plug-in and runs their smoke tests under Wine: the one
# command for CI.
#
#   tools/windows/build-and-test.sh [--expect-sound] [--expect-state]
#
# Run as root on Debian 12; installs its packages itself. See build.sh and smoke-test.sh.
set -euo pipefail
cd "$(dirname "$0")/../.."

start_seconds=$SECONDS
bash tools/windows/build.sh
echo "Windows build took $((SECONDS - start_seconds)) s"
bash tools/windows/smoke-test.sh "$@"

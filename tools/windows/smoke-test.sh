#!/usr/bin/env bash
# Checks the cross-built Windows VST3 and VST2-API plug-in (built on FST): first their DLLs' exports
# and imports, then, under Wine, loads each in the Windows smoke-test host (tests/windows), which
# checks identity and parameters, renders notes, opens the editor and looks at it on the screen,
# automates a parameter and round-trips the state. Needs tools/windows/build.sh first.
#
#   tools/windows/smoke-test.sh [--expect-sound] [--expect-state]
#
# The options are handed to the host: --expect-sound also requires audible output, --expect-state
# requires that the state carries the parameter values. Exits non-zero on any failure.
# Wine's prefix is kept in build/windows-wine (ZEM_WINE_PREFIX) so later runs start quickly; an X
# display comes from Xvfb when none is set. ZEM_WINDOWS_BUILD_DIR names the build tree as build.sh
# takes it; these folders may be absolute or relative to the checkout. The pictures of the open
# editors are saved as editor-vst3.png and editor-vst2.png in the build tree's screens folder.
set -euo pipefail
cd "$(dirname "$0")/../.."
repo=$PWD

in_checkout() {  # <folder>: the folder as an absolute path, a relative one taken from the checkout
    case $1 in /*) echo "$1" ;; *) echo "$repo/$1" ;; esac
}

build_dir=$(in_checkout "${ZEM_WINDOWS_BUILD_DIR:-build/windows}")
bundle=$build_dir/targets/ZEM-Grumblor_artefacts/Release/VST3/ZEM-Grumblor.vst3
dll=$bundle/Contents/x86_64-win/ZEM-Grumblor.vst3
vst2_dll=$build_dir/targets/ZEM-Grumblor_artefacts/Release/VST/ZEM-Grumblor.dll
host=$build_dir/tests/windows/zem_windows_smoke.exe

for file in "$dll" "$vst2_dll" "$host"; do
    [ -f "$file" ] || { echo "missing $file: run tools/windows/build.sh first" >&2; exit 1; }
done

passed_count=0
failed_count=0
report() {  # <0 if passed> <what>
    if [ "$1" = 0 ]; then
        echo "PASS: $2"; passed_count=$((passed_count + 1))
    else
        echo "FAIL: $2"; failed_count=$((failed_count + 1))
    fi
}

# What a host on a clean Windows machine needs: the entry points (VST3's, and VSTPluginMain for the
# VST2 API), and no MinGW runtime DLL (libstdc++, libgcc, winpthread) nor zlib, libpng or libjpeg
# DLLs, which such a machine lacks.
check_exports() {  # <dll> <symbol>...
    local headers symbol exported
    headers=$(x86_64-w64-mingw32-objdump -p "$1")
    for symbol in "${@:2}"; do
        exported=1
        if grep -Eq "\] +$symbol\$" <<<"$headers"; then exported=0; fi
        report "$exported" "$(basename "$1") exports $symbol"
    done
}
check_exports "$dll" GetPluginFactory InitDll ExitDll
check_exports "$vst2_dll" VSTPluginMain
for binary in "$dll" "$vst2_dll" "$host"; do
    imports=$(x86_64-w64-mingw32-objdump -p "$binary" | awk '/DLL Name:/ { print $3 }' | sort -u)
    foreign=$(grep -Eiv '^(kernel32|user32|gdi32|winspool|shell32|ole32|oleaut32|uuid|comdlg32|advapi32|wsock32|wininet|version|ws2_32|imm32|shlwapi|rpcrt4|winmm|dxgi|comctl32|msvcrt|ucrtbase|api-ms-win-.*|ntdll|bcrypt|crypt32|setupapi|usp10|dwmapi|uxtheme|msimg32|opengl32|userenv|secur32)\.dll$' <<<"$imports" || true)
    report "$([ -z "$foreign" ] && echo 0 || echo 1)" \
        "$(basename "$binary") imports only Windows system DLLs ($(echo $imports | tr ' ' ','))${foreign:+; not system: $(echo $foreign)}"
done

# Wine takes only an absolute prefix.
export WINEPREFIX=$(in_checkout "${ZEM_WINE_PREFIX:-build/windows-wine}")
export WINEARCH=win64
export WINEDEBUG=-all
# No Mono or Gecko: the host needs neither, and without this Wine asks to download them.
export WINEDLLOVERRIDES="mscoree,mshtml="

xvfb_pid=
stop_display() {
    if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; fi
}
trap stop_display EXIT
if [ -z "${DISPLAY:-}" ]; then
    # Wine's user32 needs an X display even for windows that are never shown (JUCE's message
    # window). Take a display number that nobody uses.
    number=$((100 + RANDOM % 300))
    while [ -e "/tmp/.X11-unix/X$number" ] || [ -e "/tmp/.X$number-lock" ]; do number=$((number + 1)); done
    # Large enough for the whole editor at its default size.
    Xvfb ":$number" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X$number" ] && break; sleep 0.1; done
    export DISPLAY=":$number"
fi

if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "== creating the Wine prefix $WINEPREFIX"
    mkdir -p "$WINEPREFIX"
    wineboot --init >/dev/null 2>&1
    timeout 300 wineserver -w || wineserver -k
fi

run_host() {  # <plug-in path as the host takes it> <what> <host options>...
    local host_log host_status host_summary host_failed host_finished
    echo "== loading $2 $1 under $(wine --version)"
    host_log=$(mktemp)
    set +e
    timeout 600 wine "$host" "$1" "${@:3}" | tee "$host_log"
    host_status=${PIPESTATUS[0]}
    set -e
    # Wait for Wine to wind down; after a timeout the Windows process may hang on, so end what is
    # left of this prefix's processes rather than wait for ever.
    timeout 60 wineserver -w || wineserver -k

    # The host's own counts join ours; a host that died early has no summary, which counts as
    # failed. Its exit status must agree with its count of failures (a crash on shutdown would not).
    host_summary=$(tr -d '\r' <"$host_log" | grep -E '^[0-9]+ passed, [0-9]+ failed$' | tail -n 1 || true)
    rm -f "$host_log"
    host_failed=-1
    if [ -n "$host_summary" ]; then
        host_failed=$(cut -d' ' -f3 <<<"$host_summary")
        passed_count=$((passed_count + $(cut -d' ' -f1 <<<"$host_summary")))
        failed_count=$((failed_count + host_failed))
    fi
    host_finished=1
    if [ "$host_failed" = 0 ] && [ "$host_status" = 0 ]; then host_finished=0; fi
    if [ "$host_failed" -gt 0 ] && [ "$host_status" = 1 ]; then host_finished=0; fi
    report "$host_finished" "the Windows host finished its checks of $2 (exit status $host_status)"
}

windows_path() {  # <path>: the path as a Windows program takes it
    # winepath starts a Wine server of its own and now and then prints nothing while the last
    # host's server winds down: ask again rather than hand a host an empty path.
    local converted
    for _ in 1 2 3 4 5; do
        converted=$(winepath -w "$1" 2>/dev/null || true)
        if [ -n "$converted" ]; then echo "$converted"; return 0; fi
        sleep 1
    done
    echo "winepath gave no Windows path for $1" >&2
    return 1
}

# Every path before any host runs.
screens=$build_dir/screens
mkdir -p "$screens" && rm -f "$screens"/editor-vst[23].png
bundle_path=$(windows_path "$bundle")
vst2_path=$(windows_path "$vst2_dll")
vst3_picture=$(windows_path "$screens/editor-vst3.png")
vst2_picture=$(windows_path "$screens/editor-vst2.png")
run_host "$bundle_path" "the VST3" "$@" --editor-picture "$vst3_picture"
run_host "$vst2_path" "the VST2-API plug-in" "$@" --editor-picture "$vst2_picture"

echo "windows: $passed_count passed, $failed_count failed"
[ "$failed_count" = 0 ]

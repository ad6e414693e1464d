#!/usr/bin/env bash
# Builds the threaded unit and editor tests (tests/threads) and the host tests that play the audio
# thread beside another (tests/host), with the plug-in they load, with ThreadSanitizer, and runs the
# tests in which the audio thread processes blocks while another thread changes parameters, loads
# presets, states and patterns, changes programs, learns or deletes controllers, plays the on-screen
# keyboards and opens and closes the editor. A data race reported outside JUCE fails the run; tools/thread-sanitizer-suppressions.txt
# names the JUCE internals that are left out, each with its reason.
#
#   tools/run-thread-sanitizer-tests.sh             the threaded tests (what CI runs)
#   tools/run-thread-sanitizer-tests.sh -R Regex    other tests of the same build
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/install-packages.sh

build_dir=${ZEM_TSAN_BUILD_DIR:-build/thread-sanitizer}
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZEM_THREAD_SANITIZER=ON -DZEM_BUILD_TOOLS=OFF -DZEM_BUILD_BENCHMARKS=OFF
cmake --build "$build_dir" --target zem_thread_tests zem_gui_thread_tests zem_host_tests --parallel "$(nproc)"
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

export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$PWD/tools/thread-sanitizer-suppressions.txt"
threaded='^('
threaded+='SequencerEditorThreads[.].*|SeqPatternHandOver[.]ThePlayerNeverSeesAPatternMixedFromTwoLoads'
threaded+='|StateRobustness[.]LoadingWhileTheEngineRendersKeepsTheOutputFinite'
threaded+='|MidiOutputQueue[.]NotesFromAnotherThreadAreMergedAtTheSampleTheAudioThreadIsComputing'
threaded+='|ZemMpeProcessor[.](ModeSwitchesWaitForTheAudioThreadAndThenReleaseEveryNote|StateChangedReachesActionListenersOnTheMessageThread|NotesPlayedOnTheInstrumentFromAnotherThreadReachTheTargetOnTheAudioThread)'
threaded+='|ArpSeqRequests[.]StructuralChangesWaitForTheAudioThread'
threaded+='|ZemKeyboardComponent[.](MpeKeyboardPlaysWhileBlocksRunOnAnotherThread|MpeKeyboardFollowsTheHostsNotesWhileBlocksRunOnAnotherThread|MidiKeyboardsComeAndGoWhileTheHostPlaysNotesOnAnotherThread)'
threaded+='|Vst3StrictHost[.]ParametersChangedFromTwoThreadsWhileProcessing|Vst3Threads[.].*|Vst3Editor[.]OpensResizesAndClosesWhileAudioRuns'
threaded+=')$'
if [ $# -eq 0 ]; then
    set -- -R "$threaded"
fi
ctest --test-dir "$build_dir" --output-on-failure --parallel "$(nproc)" "$@"

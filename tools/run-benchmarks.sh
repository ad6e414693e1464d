#!/usr/bin/env bash
# Builds and runs the benchmarks for their figures only (no pass or fail on speed): the Google
# Benchmark suite of single blocks and the processor's realtime factors, on its own and through
# the built VST3 in JUCE's host.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/install-packages.sh

build_dir=${ZEM_BUILD_DIR:-build/tests}
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZEM_BUILD_BENCHMARKS=ON
cmake --build "$build_dir" --target zem_benchmarks zem_bench zem_bench_hosted --parallel "$(nproc)"
echo "$(basename "$0"): built in $SECONDS s"

"$build_dir/benchmarks/zem_benchmarks" --benchmark_min_time=0.1
"$build_dir/tools/bench/zem_bench"
"$build_dir/tools/bench/zem_bench_hosted"

#!/usr/bin/env bash
# Installs the build's packages, builds the Release VST3 and the VST2-API plug-in (built on FST) and
# installs them into ~/.vst3 and ~/.vst, then plays a few seconds of the default preset through the
# installed VST3 into a WAV file.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/install-packages.sh

build_dir=${ZEM_BUILD_DIR:-build/release}
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZEM_BUILD_TESTS=OFF -DZEM_BUILD_TOOLS=ON
cmake --build "$build_dir" --target ZEM-Grumblor_VST3 ZEM-Grumblor_VST zem_render --parallel "$(nproc)"

bundle="$build_dir/targets/ZEM-Grumblor_artefacts/Release/VST3/ZEM-Grumblor.vst3"
install_dir="$HOME/.vst3"
mkdir -p "$install_dir"
rm -rf "$install_dir/ZEM-Grumblor.vst3"
cp -R "$bundle" "$install_dir/"
echo "Installed ZEM-Grumblor.vst3 into $install_dir/ZEM-Grumblor.vst3"

vst2_plugin="$build_dir/targets/ZEM-Grumblor_artefacts/Release/VST/ZEM-Grumblor.so"
vst2_dir="$HOME/.vst"
mkdir -p "$vst2_dir"
cp "$vst2_plugin" "$vst2_dir/ZEM-Grumblor.so.new"
mv -f "$vst2_dir/ZEM-Grumblor.so.new" "$vst2_dir/ZEM-Grumblor.so" # a host that has the old one loaded keeps it intact
echo "Installed the VST2-API plug-in (built on FST) into $vst2_dir/ZEM-Grumblor.so"

# The demo phrase through the installed plug-in, loaded as a host loads it: hear it without a DAW.
demo="$(cd "$build_dir" && pwd)/zem-demo.wav"
"$build_dir/tools/render/zem_render" --plugin "$install_dir/ZEM-Grumblor.vst3" --output "$demo"

#!/usr/bin/env bash
# Runs the README's render example as a user types it, so the README cannot drift from the tool:
# only the tool's path becomes this build's, and the demo phrase stands in for the user's MIDI file.
#
#   readme-render-example.sh <README.md> <zem_render>
#
# It runs in a folder of its own with a home and settings of its own, as on a fresh machine.
set -euo pipefail
readme=$1
tool=$(realpath "$2")
documented_tool=build/release/tools/render/zem_render

# The example: the indented line that starts with the tool, joined with its continuation lines.
example=$(awk -v tool="    $documented_tool " 'index($0, tool) == 1 { on = 1 } on { print } on && !/\\$/ { exit }' "$readme" \
    | sed -e 's/\\$//' | tr '\n' ' ')
[ -n "$example" ] || { echo "FAIL: no line in $readme starts with $documented_tool"; exit 1; }
echo "README: $example"

command=${example/"$documented_tool"/"$tool"}
[[ $command == *" --midi song.mid "* ]] || { echo "FAIL: the example no longer plays song.mid: update this test"; exit 1; }
command=${command/" --midi song.mid "/" "}

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/home"
cd "$scratch"
HOME=$scratch/home XDG_CONFIG_HOME=$scratch/home/.config bash -c "$command"

output=$(grep -o -- '--output [^ ]*' <<<"$example" | cut -d' ' -f2)
[ -s "$scratch/$output" ] || { echo "FAIL: the example wrote no $output"; exit 1; }
echo "PASS: the README's render example ran and wrote $output"

#!/usr/bin/env bash
# Installs the VST3 and LV2 plug-ins into the user's plug-in folders and the standalone application,
# with its demo loops and tour scripts beside it, into ~/.local/share/Tinplate (launcher in ~/.local/bin).
set -euo pipefail
build="${1:-build}"
artefacts="$build/Tinplate_artefacts/Release"
app_dir="$HOME/.local/share/Tinplate"
echo "==> Installing"
mkdir -p "$HOME/.vst3" "$HOME/.lv2" "$app_dir/samples" "$app_dir/Resources" "$HOME/.local/bin"
rm -rf "$HOME/.vst3/Tinplate.vst3" "$HOME/.lv2/Tinplate.lv2"
cp -r "$artefacts/VST3/Tinplate.vst3" "$HOME/.vst3/"
cp -r "$artefacts/LV2/Tinplate.lv2" "$HOME/.lv2/"
cp "$artefacts/Standalone/Tinplate" "$app_dir/Tinplate"
cp samples/*.wav "$app_dir/samples/"
cp Resources/demo_script_*.json "$app_dir/Resources/"
ln -sf "$app_dir/Tinplate" "$HOME/.local/bin/tinplate"

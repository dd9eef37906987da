#!/usr/bin/env bash
# Copies the built VST3 and LV2 bundles into the user's plug-in folders.
set -euo pipefail
build="${1:-build}"
artefacts="$build/Tinplate_artefacts/Release"
mkdir -p "$HOME/.vst3" "$HOME/.lv2"
rm -rf "$HOME/.vst3/Tinplate.vst3" "$HOME/.lv2/Tinplate.lv2"
cp -r "$artefacts/VST3/Tinplate.vst3" "$HOME/.vst3/"
cp -r "$artefacts/LV2/Tinplate.lv2" "$HOME/.lv2/"
echo "Installed the VST3 plug-in into $HOME/.vst3/Tinplate.vst3"
echo "Installed the LV2 plug-in into $HOME/.lv2/Tinplate.lv2"
echo "Start the standalone application with: $artefacts/Standalone/Tinplate"

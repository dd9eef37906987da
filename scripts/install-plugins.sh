#!/usr/bin/env bash
# Installs the VST3 and LV2 plug-ins into the user's plug-in folders and the standalone application,
# with its demo loops and tour scripts beside it, into ~/.local/share/Tinplate (launcher in ~/.local/bin),
# and puts it in the desktop's application menu: a desktop entry and the icon in the user's hicolor theme.
set -euo pipefail
build="${1:-build}"
artefacts="$build/Tinplate_artefacts/Release"
app_dir="$HOME/.local/share/Tinplate"
data_home="${XDG_DATA_HOME:-$HOME/.local/share}"
echo "==> Installing"
mkdir -p "$HOME/.vst3" "$HOME/.lv2" "$app_dir/samples" "$app_dir/Resources" "$HOME/.local/bin"
rm -rf "$HOME/.vst3/Tinplate.vst3" "$HOME/.lv2/Tinplate.lv2"
cp -r "$artefacts/VST3/Tinplate.vst3" "$HOME/.vst3/"
cp -r "$artefacts/LV2/Tinplate.lv2" "$HOME/.lv2/"
cp "$artefacts/Standalone/Tinplate" "$app_dir/Tinplate"
cp samples/*.wav "$app_dir/samples/"
cp Resources/demo_script_*.json "$app_dir/Resources/"
ln -sf "$app_dir/Tinplate" "$HOME/.local/bin/tinplate"

# The menu entry starts the application by its full path: ~/.local/bin is not on every session's PATH.
mkdir -p "$data_home/applications" "$data_home/icons/hicolor/scalable/apps"
sed "s|^Exec=.*|Exec=\"$app_dir/Tinplate\"|" packaging/tinplate.desktop > "$data_home/applications/tinplate.desktop"
cp packaging/tinplate.svg "$data_home/icons/hicolor/scalable/apps/tinplate.svg"
if [ -d "$build/desktop/icons/hicolor" ]; then
  cp -r "$build/desktop/icons/hicolor/." "$data_home/icons/hicolor/"
fi
# Menus and icon themes pick new entries up by themselves; refreshing their caches only makes it quicker.
command -v update-desktop-database > /dev/null && update-desktop-database -q "$data_home/applications" 2>/dev/null || true
command -v gtk-update-icon-cache > /dev/null && [ -f "$data_home/icons/hicolor/index.theme" ] \
  && gtk-update-icon-cache -q "$data_home/icons/hicolor" 2>/dev/null || true

#!/usr/bin/env bash
# What make run installs for the desktop, in a HOME of its own: a menu entry that starts the installed
# application by its full path, and the icon in the user's hicolor theme at every size the build draws.
# Usage: launcher_test.sh SOURCE_DIR BUILD_DIR (absolute)
set -u
source_dir="$1"; build="$2"
home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
failures=0
check() { local what="$1"; shift; if "$@"; then echo "ok: $what"; else echo "FAIL: $what"; failures=$((failures + 1)); fi; }

(cd "$source_dir" && HOME="$home" XDG_DATA_HOME= scripts/install-plugins.sh "$build") > "$home/install.log" 2>&1 \
  || { cat "$home/install.log"; echo "FAIL: install-plugins.sh"; exit 1; }
entry="$home/.local/share/applications/tinplate.desktop"
check "the menu entry is installed" test -f "$entry"
if command -v desktop-file-validate > /dev/null; then
  check "the menu entry passes desktop-file-validate" desktop-file-validate "$entry"
fi
exec_path="$(sed -n 's/^Exec="\(.*\)"$/\1/p' "$entry")"
check "it starts the installed application ($exec_path)" test -x "$exec_path" -a "$exec_path" = "$home/.local/share/Tinplate/Tinplate"
check "it is in the audio menu" grep -qx "Categories=AudioVideo;Audio;" "$entry"
check "it names the icon" grep -qx "Icon=tinplate" "$entry"
check "the scalable icon" cmp -s "$source_dir/packaging/tinplate.svg" "$home/.local/share/icons/hicolor/scalable/apps/tinplate.svg"
for size in 16 24 32 48 64 128 256; do
  png="$home/.local/share/icons/hicolor/${size}x${size}/apps/tinplate.png"
  check "the ${size}x${size} icon" test "$(file -b "$png" 2>/dev/null | grep -o "[0-9]* x [0-9]*")" = "$size x $size"
done
exit $failures

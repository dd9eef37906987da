#!/usr/bin/env bash
# Makes the Debian package from a Release build with CPack and copies it into the current folder.
# CPack's own output goes to a log, shown only when it fails. Usage: make-package.sh BUILD_DIR
set -euo pipefail
build="${1:-build}"
log="$build/logs/package.log"
mkdir -p "$build/logs"
if ! grep -q "^CMAKE_BUILD_TYPE:STRING=Release$" "$build/CMakeCache.txt"; then
  echo "make package needs a Release build; $build/ is configured otherwise (make clean, then make package)" >&2
  exit 1
fi
echo "==> Making the Debian package"
rm -rf "$build/package"
if ! cpack -G DEB --config "$build/CPackConfig.cmake" -B "$build/package" >"$log" 2>&1; then
  echo "CPack failed; it said:" >&2
  tail -n 40 "$log" >&2
  exit 1
fi
deb="$(ls "$build"/package/tinplate_*_amd64.deb)"
cp "$deb" .
name="$(basename "$deb")"
echo "    $name ($(du -h "$name" | cut -f1); CPack's log: $log)"
echo "    Install it with: sudo apt install ./$name"

#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need; does nothing when all are present.
# --sanitizers adds what make fuzz and make tsan need (clang with its sanitizer and libFuzzer runtimes).
set -euo pipefail
packages=(
  juce-modules-source cmake ninja-build g++ pkg-config make
  libgtest-dev libbenchmark-dev ccache
  libflac-dev libvorbis-dev libogg-dev
  libfreetype-dev libfontconfig1-dev libx11-dev libxrandr-dev libxinerama-dev libxcursor-dev libxext-dev
  libasound2-dev libgl-dev
  xvfb xauth x11-utils fonts-dejavu-core
)
if [ "${1:-}" = "--sanitizers" ]; then
  packages+=(clang libclang-rt-14-dev llvm)
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"

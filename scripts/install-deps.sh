#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need; does nothing when all are present.
# Prints one line of what it installs; apt's own log goes to a file, shown only when apt fails.
# --sanitizers adds what make fuzz and make tsan need (clang with its sanitizer and libFuzzer runtimes);
# --measuring what the scripts in bench/ use (valgrind for instruction counts, NumPy to compare renders);
# --formatting what make format and make format-check need (clang-format).
# Beside the build's own needs: librsvg2-bin draws the icon's PNG sizes, dpkg-dev and file let CPack work out
# the package's dependencies; the tests start a dummy JACK server (jackd2) and check the package (lintian,
# desktop-file-utils).
set -euo pipefail
packages=(
  juce-modules-source cmake ninja-build g++ pkg-config make
  libgtest-dev libbenchmark-dev ccache
  libflac-dev libvorbis-dev libogg-dev
  libfreetype-dev libfontconfig1-dev libx11-dev libxrandr-dev libxinerama-dev libxcursor-dev libxext-dev
  libasound2-dev libgl-dev libjack-jackd2-dev
  xvfb xauth x11-utils fonts-dejavu-core
  librsvg2-bin dpkg-dev file
  jackd2 lintian desktop-file-utils
)
if [ "${1:-}" = "--sanitizers" ]; then
  packages+=(clang libclang-rt-14-dev llvm)
fi
if [ "${1:-}" = "--measuring" ]; then
  packages+=(valgrind python3-numpy)
fi
if [ "${1:-}" = "--formatting" ]; then
  packages+=(clang-format)
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "==> Installing ${#missing[@]} Debian packages: ${missing[*]}"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
log="${TMPDIR:-/tmp}/tinplate-install-deps.log"
# jackd2 asks whether JACK may run with real-time priority: the answer is no (the tests need none), and
# sudo would drop DEBIAN_FRONTEND from the environment, so it goes through env.
if ! { echo "jackd2 jackd/tweak_rt_limits boolean false" | $SUDO debconf-set-selections \
       && $SUDO apt-get update -qq \
       && $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"; } >"$log" 2>&1; then
  echo "Installing the packages failed; apt said:" >&2
  tail -n 40 "$log" >&2
  exit 1
fi
echo "    done (apt log: $log)"

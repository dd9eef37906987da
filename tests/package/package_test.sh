#!/usr/bin/env bash
# The Debian package, as a user would get it: made by CPack from the build just made (nothing is
# compiled again), listed and checked with dpkg-deb, unpacked into a temporary root with dpkg-deb -x,
# and the unpacked VST3 and LV2 bundles loaded through the host test (with the unpacked render tool
# telling it the parameters). lintian, when installed, must report no errors.
# Usage: package_test.sh BUILD_DIR HOST_TEST RUN_WITH_DISPLAY LV2_URI VERSION
set -u
build="$1"; host_test="$2"; with_display="$3"; uri="$4"; version="$5"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
ok() { echo "ok: $*"; }

if ! cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" > "$work/cpack.log" 2>&1; then
  cat "$work/cpack.log"; echo "FAIL: cpack could not make the package"; exit 1
fi
deb="$work/out/tinplate_${version}_amd64.deb"
[ -f "$deb" ] || { ls "$work/out"; echo "FAIL: no $(basename "$deb")"; exit 1; }
ok "cpack made $(basename "$deb")"

# Metadata: Depends is computed from the binaries (libc6 and the X11, ALSA and codec libraries they link).
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = tinplate ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)', the project's is $version"
[ "$(field Architecture)" = amd64 ] || fail "Architecture is '$(field Architecture)'"
[ "$(field Section)" = sound ] || fail "Section is '$(field Section)'"
[[ "$(field Maintainer)" == "Marlpit Sound <"*"@marlpit.example>" ]] || fail "Maintainer is '$(field Maintainer)'"
depends="$(field Depends)"
for lib in libc6 libasound2 libfreetype6 libflac12 libvorbis0a; do
  [[ "$depends" == *"$lib "* || "$depends" == *"$lib," || "$depends" == *"$lib" ]] || fail "Depends lacks $lib: $depends"
done
[ "$(field Description | wc -l)" -gt 3 ] || fail "the description has no long part"
[ $failures -eq 0 ] && ok "control fields (Depends: $depends)"

# Contents: where Debian's hosts, menus and man look.
# One "MODE PATH" line per entry (paths may hold spaces).
dpkg-deb -c "$deb" | sed -E 's/^(\S+)\s+\S+\s+\S+\s+\S+\s+\S+\s+(.*)$/\1 \2/' > "$work/contents.txt"
while read -r mode path; do
  line="$(grep -E " \./${path}\$" "$work/contents.txt")"
  if [ -z "$line" ]; then fail "the package has no /$path"; continue; fi
  [[ "$line" == "$mode"* ]] || fail "/$path has mode ${line%% *}, wanted $mode"
done <<'LIST'
-rw-r--r-- usr/lib/vst3/Tinplate.vst3/Contents/x86_64-linux/Tinplate.so
-rw-r--r-- usr/lib/lv2/Tinplate.lv2/libTinplate.so
-rw-r--r-- usr/lib/lv2/Tinplate.lv2/manifest.ttl
-rwxr-xr-x usr/bin/tinplate
-rwxr-xr-x usr/bin/tinplate-render
-rw-r--r-- usr/share/tinplate/samples/Full_Drums_120.wav
-rw-r--r-- usr/share/tinplate/Resources/demo_script_1.json
-rw-r--r-- usr/share/applications/tinplate.desktop
-rw-r--r-- usr/share/icons/hicolor/scalable/apps/tinplate.svg
-rw-r--r-- usr/share/icons/hicolor/48x48/apps/tinplate.png
-rw-r--r-- usr/share/man/man1/tinplate.1.gz
-rw-r--r-- usr/share/man/man1/tinplate-render.1.gz
-rw-r--r-- usr/share/doc/tinplate/copyright
-rw-r--r-- usr/share/doc/tinplate/changelog.gz
LIST
# Nothing else: only Tinplate's own files, and the folders that hold them.
own='usr/(bin/tinplate(-render)?|lib/(vst3/(Tinplate\.vst3(/.*)?)?|lv2/(Tinplate\.lv2(/.*)?)?)?|share/tinplate(/.*)?'
own+='|share/applications/(tinplate\.desktop)?|share/icons/(hicolor/(([0-9]+x[0-9]+|scalable)/(apps/(tinplate\.(png|svg))?)?)?)?'
own+='|share/man/(man1/(tinplate(-render)?\.1\.gz)?)?|share/doc/(tinplate/.*)?|bin/|lib/|share/)?'
stray="$(cut -d' ' -f2- "$work/contents.txt" | grep -vxE "\./(${own})?")"
[ -z "$stray" ] || fail "files that are not Tinplate's: $stray"
[ $failures -eq 0 ] && ok "contents ($(wc -l < "$work/contents.txt") entries) in the system folders"

# Unpacked into a root of its own: the plug-ins load in a host, the tools run, the binaries are stripped.
root="$work/root"
dpkg-deb -x "$deb" "$root" || { echo "FAIL: dpkg-deb -x"; exit 1; }
"$root/usr/bin/tinplate-render" --version | grep -qx "tinplate-render $version" || fail "the unpacked render tool's --version"
for f in usr/bin/tinplate usr/bin/tinplate-render usr/lib/vst3/Tinplate.vst3/Contents/x86_64-linux/Tinplate.so; do
  readelf -S "$root/$f" | grep -q "\.symtab" && fail "/$f is not stripped"
  readelf -d "$root/$f" | grep -qE "RPATH|RUNPATH" && fail "/$f carries a library search path"
done
if command -v desktop-file-validate > /dev/null; then
  desktop-file-validate "$root/usr/share/applications/tinplate.desktop" || fail "desktop entry"
fi
zcat "$root/usr/share/man/man1/tinplate-render.1.gz" | grep -q '^\\fB\\-\\-tail\\fR' || fail "the manual page lacks --tail"

if "$with_display" "$host_test" "$root/usr/lib/vst3/Tinplate.vst3" "$root/usr/lib/lv2/Tinplate.lv2" \
     "$root/usr/bin/tinplate-render" "$uri" > "$work/host.log" 2>&1; then
  ok "the unpacked VST3 and LV2 plug-ins pass the host test ($(grep -c '^  ok' "$work/host.log") checks)"
else
  grep -E "FAIL|error" "$work/host.log" | head -n 20; fail "the host test on the unpacked plug-ins"
fi

if command -v lintian > /dev/null; then
  lintian --no-tag-display-limit "$deb" > "$work/lintian.txt" 2>&1
  if grep -q "^E:" "$work/lintian.txt"; then
    fail "lintian reports errors:"; grep "^E:" "$work/lintian.txt"
  else
    ok "lintian: no errors ($(grep -c "^W:" "$work/lintian.txt") warnings)"
  fi
  grep "^W:" "$work/lintian.txt" | sed 's/^/    /'
else
  echo "skipped: lintian is not installed (scripts/install-deps.sh installs it)"
fi

exit $failures

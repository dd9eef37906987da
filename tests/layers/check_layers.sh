#!/usr/bin/env bash
# Every lower layer, and the engine's tests, reach their own headers and those below them, and no header
# of a layer above: preprocesses one include of each kind with the target's own include paths.
# Usage: check_layers.sh COMPILER LAYER "ITS OWN HEADER" "HEADERS ABOVE..." -- COMPILER_FLAGS...
set -uo pipefail
compiler="$1"; layer="$2"; own="$3"; above="$4"; shift 4
[ "$1" = "--" ] && shift
flags=("$@")
probe="$(mktemp --suffix .cpp)"
trap 'rm -f "$probe"' EXIT
failures=0

echo "#include \"$own\"" > "$probe"
if ! out=$("$compiler" -std=gnu++17 -E "${flags[@]}" "$probe" 2>&1 >/dev/null); then
  echo "FAIL: $layer cannot include its own $own:"; echo "$out" | head -5; failures=1
fi
for header in $above; do
  echo "#include \"$header\"" > "$probe"
  out=$("$compiler" -std=gnu++17 -E "${flags[@]}" "$probe" 2>&1 >/dev/null)
  if ! grep -q "$header: No such file" <<<"$out"; then
    echo "FAIL: $layer reaches $header of a layer above"; failures=1
  fi
done
[ $failures -eq 0 ] && echo "$layer: own headers reachable, none of the layers above"
exit $failures

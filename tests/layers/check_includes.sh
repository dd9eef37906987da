#!/usr/bin/env bash
# Every source includes only its own layer and those below it, for all six layers (the build itself
# stops the three lowest; this also covers plugin, editor and standalone, which share one target).
# Usage: check_includes.sh SOURCE_DIR
set -uo pipefail
source_dir="$1"
layers=(core engine presets plugin editor standalone)
failures=0
for ((i = 0; i < ${#layers[@]}; i++)); do
  above=("${layers[@]:i+1}")
  [ ${#above[@]} -eq 0 ] && continue
  pattern="#include \"($(IFS='|'; echo "${above[*]}"))/"
  if hits=$(grep -rnE "$pattern" "$source_dir/${layers[i]}"); then
    echo "FAIL: ${layers[i]} includes a layer above it:"
    echo "$hits" | sed "s|$source_dir/||"
    failures=1
  fi
done
[ $failures -eq 0 ] && echo "every layer includes only itself and the layers below it"
exit $failures

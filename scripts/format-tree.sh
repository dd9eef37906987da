#!/usr/bin/env bash
# Lays out the C++ sources by the .clang-format at the top of the tree: rewrites only the files that differ
# from it and says how many it changed. --check changes nothing: it names the files that differ and exits 1
# when there are any. Usage: format-tree.sh [--check] [PATH...] (default: Source tests tools bench).
# The layout was measured with Debian 12's clang-format 14; another version may lay a few lines out
# differently, so it says which one it used when that is not 14. CLANG_FORMAT picks another binary.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
check=0
if [ "${1:-}" = "--check" ]; then check=1; shift; fi
[ $# -eq 0 ] && set -- Source tests tools bench
tool="${CLANG_FORMAT:-clang-format}"
if ! command -v "$tool" >/dev/null 2>&1; then
  echo "$tool is not installed: scripts/install-deps.sh --formatting installs it" >&2
  exit 2
fi
version=$("$tool" --version | sed -n 's/.*version \([0-9][0-9]*\)\..*/\1/p')
[ "$version" = "14" ] || echo "    (using $("$tool" --version); the layout was measured with clang-format 14)"

files=()
while IFS= read -r -d '' f; do files+=("$f"); done \
  < <(find "$@" -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.inl' \) -print0 | sort -z)
if [ ${#files[@]} -eq 0 ]; then
  echo "No C++ sources under: $*" >&2
  exit 2
fi

# clang-format's dry run names each file whose layout differs from it (one warning per file); one process
# at a time, so that the warnings do not interleave. A file it cannot read stops the run.
report=$(mktemp)
trap 'rm -f "$report"' EXIT
if ! printf '%s\0' "${files[@]}" | xargs -0 "$tool" --style=file --dry-run --ferror-limit=1 2>"$report"; then
  grep -v 'clang-format-violations' "$report" | awk '!seen[$0]++' | head -n 20 >&2
  echo "clang-format failed (see above)" >&2
  exit 2
fi
differing=()
while IFS= read -r f; do differing+=("$f"); done < <(
  sed -n 's/^\(.*\):[0-9]*:[0-9]*: [a-z]*: code should be clang-formatted \[-Wclang-format-violations\]$/\1/p' "$report" \
    | sort -u)

if [ $check -eq 1 ]; then
  if [ ${#differing[@]} -eq 0 ]; then
    echo "==> All ${#files[@]} C++ files in $* follow .clang-format"
    exit 0
  fi
  echo "==> ${#differing[@]} of ${#files[@]} C++ files in $* differ from .clang-format (make format lays them out):"
  printf '    %s\n' "${differing[@]}"
  exit 1
fi

echo "==> Formatting ${#files[@]} C++ files in $*"
if [ ${#differing[@]} -gt 0 ]; then
  printf '%s\0' "${differing[@]}" | xargs -0 -n 20 -P 2 "$tool" -i --style=file
fi
echo "    done: ${#differing[@]} files changed"

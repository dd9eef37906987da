#!/usr/bin/env bash
# The sources keep the layout of .clang-format. Skipped (77) where clang-format 14 is not installed
# (scripts/install-deps.sh --formatting), since another version lays a few lines out differently.
set -uo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
if ! command -v clang-format >/dev/null 2>&1 || ! clang-format --version | grep -q 'version 14\.'; then
  echo "clang-format 14 is not installed: not checked"
  exit 77
fi
"$root/scripts/format-tree.sh" --check || { echo "make format lays these files out"; exit 1; }

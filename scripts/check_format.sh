#!/usr/bin/env bash
# Fails, naming the files, when a C++ source of the tree strays from the project's clang-format
# style (.clang-format at the root).
set -euo pipefail
cd "$(dirname "$0")/.."
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files '*.cpp' '*.h')
else
  mapfile -t files < <(find app data pages ranking overview tools platform tests bench \
    -name '*.cpp' -o -name '*.h')
fi
clang-format --dry-run --Werror "${files[@]}"

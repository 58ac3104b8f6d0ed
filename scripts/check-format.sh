#!/usr/bin/env bash
# Fails when a C++ file of the tree differs from what .clang-format makes of it.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
# Whole batches at once on every core; only when one fails is each file asked alone, to name it.
if git ls-files -z '*.cpp' '*.h' '*.c' |
    xargs -0 -P "$(nproc)" -n 64 clang-format --dry-run -Werror >/dev/null 2>&1; then
  exit 0
fi
bad=0
while IFS= read -r file; do
  if ! clang-format --dry-run -Werror "$file" >/dev/null 2>&1; then
    echo "not formatted: $file (run clang-format -i $file)"
    bad=1
  fi
done < <(git ls-files '*.cpp' '*.h' '*.c')
exit "$bad"

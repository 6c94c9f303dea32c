#!/usr/bin/env bash
# Fails when a C++ file differs from what .clang-format makes of it; lists them.
# With --fix, formats them in place instead.
set -euo pipefail
cd "$(dirname "$0")/.."
fix=0
[ "${1:-}" = "--fix" ] && fix=1
bad=0
while IFS= read -r f; do
  if [ $fix = 1 ]; then
    clang-format -i "$f"
  elif ! clang-format --dry-run --Werror "$f" >/dev/null 2>&1; then
    echo "not formatted: $f (run scripts/check-format.sh --fix)"
    bad=1
  fi
done < <(git ls-files '*.cpp' '*.h' | grep -v '^resources/')
exit $bad

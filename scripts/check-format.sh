#!/usr/bin/env bash
# Checks with clang-format (the repository's .clang-format) the C++ files this branch changed
# since it left the main line: the files that differ from `git merge-base HEAD <base>`, where
# the base is FORMAT_BASE or origin/main. Without that base (or outside git) it skips, saying
# so; on a fresh clone of the main line nothing differs and nothing is checked.
set -euo pipefail
cd "$(dirname "$0")/.."

base_ref=${FORMAT_BASE:-origin/main}
if ! base=$(git merge-base HEAD "$base_ref" 2>/dev/null); then
  echo "format check skipped: no merge base with $base_ref"
  exit 0
fi
if ! command -v clang-format >/dev/null; then
  echo "format check skipped: clang-format not installed"
  exit 0
fi

mapfile -t files < <(git diff --name-only --diff-filter=d "$base" -- \
  '*.cpp' '*.h' '*.hpp' '*.cc')
if [ "${#files[@]}" -eq 0 ]; then
  echo "format check: no C++ file changed since $(git rev-parse --short "$base")"
  exit 0
fi
echo "format check: ${#files[@]} changed C++ file(s) since $(git rev-parse --short "$base")"
clang-format --dry-run --Werror "${files[@]}"

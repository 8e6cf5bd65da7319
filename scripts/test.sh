#!/usr/bin/env bash
# Installs what is missing, builds and runs the whole test suite.
#   LABEL=unit|integration   only that label
#   SANITIZE=1 / TSAN=1      sanitizer builds (see build-options.sh)
#   JOBS=N                   build and test jobs (default: all processors)
#   FORMAT_BASE=<ref>        format-check the C++ files changed since that ref's merge base
#                            (default origin/main; skipped when there is none)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/build-options.sh

bash scripts/check-format.sh
bash scripts/build.sh
# Kept out of the default build for a short edit-to-test loop; still checked here.
cmake --build "$TARVIK_BUILD_DIR" -j "$TARVIK_JOBS" --target check-headers benchmarks
args=(--test-dir "$TARVIK_BUILD_DIR" --output-on-failure -j "$TARVIK_JOBS")
if [ -n "${LABEL:-}" ]; then args+=(-L "$LABEL"); fi
ctest "${args[@]}"

#!/usr/bin/env bash
# Installs what is missing, builds and runs the whole test suite.
#   LABEL=unit|integration   only that label
#   SANITIZE=1 / TSAN=1      sanitizer builds (see build-options.sh)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/build-options.sh

bash scripts/build.sh
args=(--test-dir "$TARVIK_BUILD_DIR" --output-on-failure -j "$(nproc)")
if [ -n "${LABEL:-}" ]; then args+=(-L "$LABEL"); fi
ctest "${args[@]}"

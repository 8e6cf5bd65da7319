#!/usr/bin/env bash
# Configures and builds. BUILD_DIR picks the folder; SANITIZE=1 adds address and undefined
# sanitizers (in build-asan), TSAN=1 the thread sanitizer (in build-tsan); JOBS=N the jobs.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/build-options.sh

bash scripts/install-deps.sh
cmake -S . -B "$TARVIK_BUILD_DIR" "${TARVIK_CMAKE_OPTS[@]}" >/dev/null
cmake --build "$TARVIK_BUILD_DIR" -j "$TARVIK_JOBS"

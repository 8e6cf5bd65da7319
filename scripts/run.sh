#!/usr/bin/env bash
# Installs what is missing, builds and runs the program's main job.
# For now: the headless core's settings round trip (the measurement walk comes next).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/build-options.sh

bash scripts/build.sh >/dev/null
"$TARVIK_BUILD_DIR/src/tarvik_core_only" "$@"

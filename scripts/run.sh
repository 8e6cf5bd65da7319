#!/usr/bin/env bash
# Installs what is missing, builds and runs the program's main job: a whole measurement of the
# example river, made against the instrument simulator through the program's own commands.
# Extra arguments go to `tarvik-cli simulate` (see --help), e.g. --stations 20 --json.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/build-options.sh

bash scripts/build.sh >/dev/null
"$TARVIK_BUILD_DIR/tools/tarvik-cli/tarvik-cli" simulate "$@"

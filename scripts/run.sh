#!/usr/bin/env bash
# Installs what is missing, builds and runs the program: the window in demo mode, measuring
# the example river against the instrument simulator. Without a display it says so and makes
# the same measurement headless with the command-line tool instead (extra arguments go to
# `tarvik-cli simulate`, see its --help, e.g. --stations 20 --json).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/build-options.sh

bash scripts/build.sh >/dev/null
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$TARVIK_BUILD_DIR/src/ui/tarvik" --demo
fi
echo "No display (neither DISPLAY nor WAYLAND_DISPLAY is set): running the headless measurement." >&2
exec "$TARVIK_BUILD_DIR/tools/tarvik-cli/tarvik-cli" simulate "$@"

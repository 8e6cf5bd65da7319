#!/usr/bin/env bash
# CPU time of a whole simulated measurement at 10 and at 100 verticals (60 profiles each),
# and their ratio: linear work gives 10, the whole-file save after each station adds to it.
#   bash bench/simulate_scaling.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
cli="$build/tools/tarvik-cli/tarvik-cli"
[ -x "$cli" ] || { echo "build tarvik-cli first ($cli)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# CPU seconds (user + system) of the CLI and the simulator it starts and waits for.
cpu_of() {
  local n=$1 TIMEFORMAT='%U %S'
  { time "$cli" simulate --stations "$n" --profiles 60 --speed 1000 --seed 1 \
      -o "$work/m$n.tds" >/dev/null 2>"$work/err-$n"; } 2>"$work/time-$n"
  awk '{ printf "%.3f", $1 + $2 }' "$work/time-$n"
}

small=$(cpu_of 10)
large=$(cpu_of 100)
ratio=$(awk -v a="$small" -v b="$large" 'BEGIN { printf "%.2f", b / a }')
echo "cpu_10_stations_s=$small cpu_100_stations_s=$large ratio=$ratio (target <= 12)"

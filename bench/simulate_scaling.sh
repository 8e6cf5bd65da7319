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

# The median of several runs: a short measurement's CPU time varies by a fifth from run to run.
median_of() {
  local n=$1 runs=$2 i
  for ((i = 0; i < runs; ++i)); do cpu_of "$n"; echo; done | sort -g | awk '{ v[NR] = $1 }
    END { printf "%.3f", v[int((NR + 1) / 2)] }'
}

small=$(median_of 10 "${SMALL_RUNS:-7}")
large=$(median_of 100 "${LARGE_RUNS:-3}")
ratio=$(awk -v a="$small" -v b="$large" 'BEGIN { printf "%.2f", b / a }')
echo "cpu_10_stations_s=$small cpu_100_stations_s=$large ratio=$ratio (target <= 12; medians)"

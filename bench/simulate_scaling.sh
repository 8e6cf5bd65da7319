#!/usr/bin/env bash
# The program's own CPU time over a whole simulated measurement at 10 and at 100 verticals (60
# profiles each), and their ratio: the CPU of the command-line tool and the simulator it starts
# and reaps, less the simulator's and less the whole-file saves' (both reported by the tool).
# Linear work gives 10; the target is 11.
#   bash bench/simulate_scaling.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
cli="$build/tools/tarvik-cli/tarvik-cli"
[ -x "$cli" ] || { echo "build tarvik-cli first ($cli)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A number from the tool's JSON report.
field() {
  grep -o "\"$1\": *[-0-9.eE+]*" "$2" | sed 's/.*: *//'
}

# CPU seconds of one run: "own total simulator saves" (user + system).
cpu_of() {
  local n=$1 TIMEFORMAT='%U %S'
  { time "$cli" simulate --stations "$n" --profiles 60 --speed 1000 --seed 1 --json \
      -o "$work/m$n.tds" >"$work/out-$n" 2>"$work/err-$n"; } 2>"$work/time-$n"
  local sim saves
  sim=$(field simulatorCpuSeconds "$work/out-$n")
  saves=$(field saveCpuSeconds "$work/out-$n")
  awk -v s="$sim" -v w="$saves" '{ t = $1 + $2; printf "%.3f %.3f %.3f %.3f", t - s - w, t, s, w }' \
    "$work/time-$n"
}

# The run with the median own CPU of several: a short measurement's CPU time varies by a fifth
# from run to run.
median_of() {
  local n=$1 runs=$2 i
  for ((i = 0; i < runs; ++i)); do cpu_of "$n"; echo; done | sort -g | awk '{ v[NR] = $0 }
    END { print v[int((NR + 1) / 2)] }'
}

read -r small small_total small_sim small_saves <<<"$(median_of 10 "${SMALL_RUNS:-7}")"
read -r large large_total large_sim large_saves <<<"$(median_of 100 "${LARGE_RUNS:-3}")"
ratio=$(awk -v a="$small" -v b="$large" 'BEGIN { printf "%.2f", b / a }')
echo "10 stations: total_s=$small_total simulator_s=$small_sim saves_s=$small_saves own_s=$small"
echo "100 stations: total_s=$large_total simulator_s=$large_sim saves_s=$large_saves own_s=$large"
echo "own_cpu_ratio=$ratio (target <= 11; medians)"

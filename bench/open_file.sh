#!/usr/bin/env bash
# Opening a simulated measurement against its floor, and the memory it takes: makes the file of
# `tarvik-cli simulate --stations N --profiles 60` (N = 100 unless given), runs the open
# benchmark on it (open / (read into a buffer + one whole pass), target <= 2), then prints the
# peak resident memory of `tarvik-cli info` on it against the file's size (target <= 2; the
# figure includes the tool's own start-up memory, printed apart for a 1-station file).
#   bash bench/open_file.sh [BUILD_DIR] [STATIONS]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
stations=${2:-100}
cli="$build/tools/tarvik-cli/tarvik-cli"
bench="$build/bench/measurement_file_bench"
[ -x "$cli" ] || { echo "build tarvik-cli first ($cli)" >&2; exit 1; }
[ -x "$bench" ] || { echo "build the benchmarks first ($bench)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for n in 1 "$stations"; do
  "$cli" simulate --stations "$n" --profiles 60 --speed 1000 --seed 1 -o "$work/m$n.tds" \
    >/dev/null 2>"$work/err"
done
file="$work/m$stations.tds"

TARVIK_BENCH_OPEN_FILE="$file" "$bench" --benchmark_filter='BM_OpenAgainstReadAndReprocess'

peak_kb() {
  /usr/bin/time -f '%M' -o "$work/rss" "$cli" info "$1" >/dev/null 2>&1
  cat "$work/rss"
}
size=$(stat -c %s "$file")
base=$(peak_kb "$work/m1.tds")
peak=$(peak_kb "$file")
awk -v s="$size" -v b="$base" -v p="$peak" 'BEGIN {
  printf "file_MB=%.1f peak_MB=%.1f ratio=%.2f (target <= 2); 1-station peak_MB=%.1f\n",
    s / 1e6, p * 1024 / 1e6, p * 1024 / s, b * 1024 / 1e6 }'

#!/usr/bin/env bash
# Runs every fuzz target (tests/fuzz/fuzz_*.cpp) for a bounded time, for CI or by hand; not part
# of scripts/test.sh. Needs clang. FUZZ_SECONDS sets the time per target (default 60),
# FUZZ_TARGETS a space-separated subset, BUILD_DIR the build folder (default build-fuzz).
# Exits non-zero when a target finds a crash, a leak, a time-out or runs out of memory; the
# input that did it is kept in $BUILD_DIR/fuzz-findings/<target>/.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${FUZZ_SECONDS:-60}
build=${BUILD_DIR:-build-fuzz}
if [ -n "${FUZZ_TARGETS:-}" ]; then
  read -r -a targets <<<"$FUZZ_TARGETS"
else
  targets=()
  for src in tests/fuzz/fuzz_*.cpp; do
    targets+=("$(basename "$src" .cpp)")
  done
fi

# The opening targets read files through libgsf, which keeps a directory entry of some malformed
# files until the process ends; the leak checker would report that as a crash of every run.
# Those two build detect_leaks=0 into their defaults; it is set here too so that the reason is
# written down where the targets are run. The other targets keep leak detection.
declare -A asan_options=(
  [fuzz_measurement_open]="detect_leaks=0"
  [fuzz_storage_open]="detect_leaks=0"
)
# Seed corpora; each run works on a copy, so the repository is never changed.
declare -A seeds=(
  [fuzz_measurement_open]="tests/data/measurement_seeds"
  [fuzz_storage_open]="tests/data/fuzz_storage_open"
)

CC=${CC:-clang} CXX=${CXX:-clang++} cmake -S . -B "$build" -G Ninja \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARVIK_FUZZ=ON -DTARVIK_BENCH=OFF >/dev/null
cmake --build "$build" -j "${JOBS:-2}" --target "${targets[@]}"

failed=()
for t in "${targets[@]}"; do
  corpus="$build/fuzz-corpus/$t"
  findings="$build/fuzz-findings/$t/"
  mkdir -p "$corpus" "$findings"
  seed=${seeds[$t]:-}
  if [ -n "$seed" ] && [ -d "$seed" ]; then
    cp -n "$seed"/* "$corpus"/ 2>/dev/null || true
  fi
  echo "== $t: ${seconds}s"
  # -max_total_time bounds the run; the outer timeout catches a target that ignores it.
  if ! ASAN_OPTIONS="${asan_options[$t]:-${ASAN_OPTIONS:-}}" \
      timeout --kill-after=30 "$((seconds + 120))" \
      "$build/tests/$t" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=2048 \
      -artifact_prefix="$findings" -print_final_stats=1 "$corpus"; then
    failed+=("$t")
  fi
done

if [ "${#failed[@]}" -ne 0 ]; then
  echo "fuzzing found problems in: ${failed[*]} (inputs in $build/fuzz-findings/)" >&2
  exit 1
fi
echo "fuzzing: no findings in ${#targets[@]} targets"

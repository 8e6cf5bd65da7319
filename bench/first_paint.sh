#!/usr/bin/env bash
# What a measurement file adds to the window's start: the time from the program's start to the
# first paint of the page it settles on, with the file of `tarvik-cli simulate --stations N
# --profiles 60` (N = 100 unless given) on the command line (the data page, drawn) minus the
# same without a file (the Start page, loaded). Each figure is the median of RUNS runs (7
# unless set), the two kinds taken in turn; the window runs on the offscreen platform and,
# when Xvfb is installed, on an X server of its own as well. Target: the difference <= 100 ms.
# The program reports the paint itself (`tarvik --exit-after-first-paint`, docs/window.md).
#   bash bench/first_paint.sh [BUILD_DIR] [STATIONS]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
stations=${2:-100}
runs=${RUNS:-7}
cli="$build/tools/tarvik-cli/tarvik-cli"
tarvik="$build/src/ui/tarvik"
[ -x "$cli" ] || { echo "build tarvik-cli first ($cli)" >&2; exit 1; }
[ -x "$tarvik" ] || { echo "build the window first ($tarvik)" >&2; exit 1; }
work=$(mktemp -d)
xvfb_pid=
cleanup() {
  [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

file="$work/m$stations.tds"
"$cli" simulate --stations "$stations" --profiles 60 --speed 1000 --seed 1 -o "$file" \
  >/dev/null 2>"$work/err"

# Each kind of run keeps program settings of its own (the file joins the recent files), and no
# session bus: a running window would be handed the file and this one would end at once.
export QTWEBENGINE_DISABLE_SANDBOX=1
export QTWEBENGINE_CHROMIUM_FLAGS="--no-sandbox --disable-gpu"
export DBUS_SESSION_BUS_ADDRESS="unix:path=$work/no-bus"
export QT_LOGGING_RULES="qt.webenginecontext.info=false"

# Milliseconds to the first paint of one run; $1 names the settings, the rest is the command line.
paint_ms() {
  local home="$work/home-$1"
  shift
  mkdir -p "$home"
  HOME="$home" XDG_CONFIG_HOME="$home/.config" timeout 120 "$tarvik" --exit-after-first-paint \
    "$@" 2>>"$work/window-err" | sed -n 's/^first paint after \([0-9.]*\) ms (\(.*\)),.*/\1 \2/p'
}

median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

measure() {
  local platform=$1 i
  : >"$work/none" && : >"$work/with"
  # One start of each first, unmeasured: it fills the file cache.
  paint_ms none >/dev/null
  paint_ms with "$file" >/dev/null
  for ((i = 0; i < runs; ++i)); do
    paint_ms none >>"$work/none"
    paint_ms with "$file" >>"$work/with"
  done
  if ! grep -q 'Start.htm' "$work/none" || ! grep -q 'data page' "$work/with"; then
    echo "$platform: the window did not paint the expected pages; see:" >&2
    cat "$work/none" "$work/with" "$work/window-err" >&2
    exit 1
  fi
  local none with
  none=$(median <"$work/none")
  with=$(median <"$work/with")
  awk -v p="$platform" -v a="$none" -v b="$with" -v n="$runs" 'BEGIN {
    printf "%-9s first paint: without a file %.1f ms, with it %.1f ms, difference %.1f ms" \
      " (target <= 100; medians of %d)\n", p, a, b, b - a, n }'
}

QT_QPA_PLATFORM=offscreen measure offscreen

if command -v Xvfb >/dev/null; then
  # -displayfd picks a free display and says which.
  Xvfb -displayfd 3 -screen 0 1366x768x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
  xvfb_pid=$!
  for ((i = 0; i < 100; ++i)); do
    [ -s "$work/display" ] && break
    sleep 0.1
  done
  [ -s "$work/display" ] || { echo "Xvfb did not start" >&2; exit 1; }
  DISPLAY=":$(cat "$work/display")" QT_QPA_PLATFORM=xcb measure Xvfb
fi

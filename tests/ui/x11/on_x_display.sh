#!/usr/bin/env bash
# Runs window tests on a private X display of 1366x768 with a window manager (Xvfb, openbox), the
# window on the xcb platform: what the window system's focus does only shows there.
#   on_x_display.sh TEST_PROGRAM GTEST_FILTER
# Exits 77 (skipped) when Xvfb, openbox or xdotool is not installed.
set -euo pipefail
program=$1
filter=$2
for tool in Xvfb openbox xdotool; do
    command -v "$tool" >/dev/null || { echo "on_x_display: $tool is missing; skipped"; exit 77; }
done
work=$(mktemp -d)
cleanup() {
    [ -n "${wm:-}" ] && kill "$wm" 2>/dev/null || true
    [ -n "${server:-}" ] && kill "$server" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
# The server picks a free display number and writes it once it accepts clients.
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1366x768x24 -nolisten tcp >/dev/null 2>&1 &
server=$!
for _ in $(seq 1 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
done
[ -s "$work/display" ] || { echo "on_x_display: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"
openbox >/dev/null 2>&1 &
wm=$!
# The window manager owns the screen once it has set its supporting window.
if command -v xprop >/dev/null; then
    for _ in $(seq 1 100); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
        sleep 0.1
    done
else
    sleep 2
fi
QT_QPA_PLATFORM=xcb "$program" --gtest_filter="$filter"

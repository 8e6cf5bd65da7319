#!/usr/bin/env bash
# Retakes the quick start guide's screenshots from the real window and renders the guide to
# resources/QuickStart.pdf with the program's own headless renderer. The window runs in demo
# mode (the instrument simulator on a pseudo-terminal) on a private X display of 1366x768 with
# a window manager, a private session bus and private settings and data folders, and is driven
# by keyboard alone, as a crew would. Needs Xvfb, openbox, xdotool and ImageMagick's import
# (apt-get install xvfb openbox xdotool imagemagick); the build does not need any of it.
#   bash scripts/quickstart.sh           screenshots, then the PDF
#   bash scripts/quickstart.sh --pdf     the PDF from the screenshots already there
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
source scripts/build-options.sh
tarvik="$root/$TARVIK_BUILD_DIR/src/ui/tarvik"
guide="$root/docs/quickstart"
[ -x "$tarvik" ] || bash scripts/build.sh

export QTWEBENGINE_DISABLE_SANDBOX=1 QTWEBENGINE_CHROMIUM_FLAGS="--no-sandbox --disable-gpu"

if [ "${1:-}" != "--pdf" ]; then
    for tool in Xvfb openbox xdotool import dbus-run-session gdbus; do
        command -v "$tool" >/dev/null || { echo "quickstart: $tool is missing" >&2; exit 1; }
    done
    work=$(mktemp -d)
    trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT
    display=":$(( 90 + RANDOM % 9 ))"
    Xvfb "$display" -screen 0 1366x768x24 -nolisten tcp >/dev/null 2>&1 &
    sleep 1
    DISPLAY="$display" openbox >/dev/null 2>&1 &
    sleep 1
    rm -f "$guide"/images/*.png
    cp -r resources "$work/data"
    mkdir -p "$work/home" "$work/config"
    DISPLAY="$display" HOME="$work/home" XDG_CONFIG_HOME="$work/config" \
        TARVIK="$tarvik" CLI="$root/$TARVIK_BUILD_DIR/tools/tarvik-cli/tarvik-cli" \
        DATA="$work/data" SHOTS="$guide/images" \
        dbus-run-session -- bash scripts/quickstart-walk.sh
fi

"$tarvik" --page-pdf "$guide/QuickStart.html" "$root/resources/QuickStart.pdf" --paper A4
echo "quickstart: resources/QuickStart.pdf"

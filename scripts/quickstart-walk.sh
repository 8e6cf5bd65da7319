#!/usr/bin/env bash
# The measurement the quick start guide shows, walked by keyboard in the demo window; run by
# scripts/quickstart.sh on its private display and session bus (TARVIK, CLI, DATA, SHOTS given).
set -euo pipefail
"$TARVIK" --demo --data-dir "$DATA" >/dev/null 2>&1 &

# A screenshot of the screen once the window has settled.
shot() {
    sleep "${2:-2}"
    import -window root "$SHOTS/$1.png"
}
keys() { xdotool key --delay 120 "$@"; }
type_text() { xdotool type --delay 40 "$1"; }
# A station: its location typed, collected and its results shown.
station() {
    keys ctrl+a
    type_text "$1"
    keys Return
    sleep 25
}
# Enter at the results accepts the station.
accept() { keys Return; }

sleep 8
shot 01-start 0
keys alt+n
shot 02-connect 5
keys Return
shot 03-instrument 5
keys alt+s
shot 04-system-settings 3
keys Escape
sleep 1
keys alt+d
shot 05-data-collection 3
keys Escape
sleep 1
keys Return
sleep 3
type_text "Demo Creek at the Mill"
keys Tab
type_text "08-123"
keys alt+p
type_text "A. Crew, B. Crew"
keys alt+a ctrl+a
type_text "90"
shot 06-site-information 1
keys Return
sleep 3
keys ctrl+a
type_text "0"
shot 07-start-edge 1
keys Return
sleep 3
station 3
shot 08-station-results 0
keys Escape  # repeat: the guide's measurement goes on as a finished file below
sleep 2
keys ctrl+q
sleep 4
pkill -f -- "--demo --data-dir $DATA" 2>/dev/null || true
sleep 2

# A finished measurement of the demo river, opened for review.
file="$(dirname "$DATA")/creek.tds"
"$CLI" simulate --stations 14 --profiles 3 --seed 7 -o "$file" >/dev/null
"$CLI" reprocess "$file" --set "SiteInformation/SiteName=Demo Creek at the Mill" \
    --set "SiteInformation/SiteNumber=08-123" \
    --set "SiteInformation/TransectAzimuthInDegrees=90" >/dev/null
"$TARVIK" --data-dir "$DATA" "$file" >/dev/null 2>&1 &
sleep 8
execute() {
    gdbus call --session --dest io.tarvik.Tarvik --object-path /Application \
        --method io.tarvik.Tarvik.Application.ExecuteWithStatus "$1" >/dev/null
}
keys ctrl+d
shot 10-full-transect 3
execute "ShowResultsPage 0"
shot 09-findings 3
keys ctrl+e
shot 11-export 3
keys Escape
sleep 1
keys ctrl+r
shot 12-report 8
keys Escape
sleep 2
keys ctrl+q
sleep 3

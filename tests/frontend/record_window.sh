#!/usr/bin/env bash
# The record-and-replay round trip through the real executables, under a virtual
# display: convoy --record plays a few seconds in a window that xdotool types
# into, then convoy-scenario plays the recording again, and must pass.
# Usage (under xvfb-run): record_window.sh CONVOY CONVOY_SCENARIO ASSETS
set -euo pipefail
convoy=$1 scenario=$2 assets=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SDL_AUDIODRIVER=dummy
# Leak reports from the X11 and GL libraries are not ours.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}

"$convoy" --assets "$assets" --data-dir "$work/data" --record "$work/play.scn" 2>"$work/convoy.err" &
pid=$!
wid=$(timeout 30 xdotool search --sync --name '^Convoy$' | head -1)
xdotool windowfocus --sync "$wid" 2>/dev/null || true
sleep 4                                   # the start-up hands over to the menu
xdotool key --delay 250 Tab Return        # the first button of the menu
sleep 1
xdotool key --delay 250 Escape Tab Return
xdotool keydown Up; sleep 1; xdotool keyup Up
xdotool keydown Left; sleep 0.5; xdotool keyup Left
sleep 0.5
kill -TERM "$pid"                         # as the window closing: the loop ends, the recording is finished
status=0
wait "$pid" || status=$?
if [ "$status" -ne 0 ]; then
  echo "convoy --record exited with $status"; cat "$work/convoy.err"; exit 1
fi
grep -q '^convoy: recorded [0-9]* frames' "$work/convoy.err" || { echo "no recording summary"; cat "$work/convoy.err"; exit 1; }
frames=$(grep -c '^frame ' "$work/play.scn" || true)
presses=$(grep -c '^press ' "$work/play.scn" || true)
echo "recorded $frames frames, $presses presses"
[ "$frames" -gt 100 ] || { echo "too few frames recorded"; exit 1; }
[ "$presses" -ge 1 ] || { echo "no press recorded"; cat "$work/play.scn"; exit 1; }
"$scenario" --assets "$assets" "$work/play.scn"

#!/usr/bin/env bash
# At twice the scale, on a 1280x1024 screen under a real window manager
# (openbox), the whole window lies on the screen: its frame and title bar
# included, which the window manager adds only once the window is shown.
#   window_on_screen.sh VANTREEL ALSA_CONFIG
set -euo pipefail
source "$(dirname "$0")/browser_runs.sh" "$1" "$2"
echo "<html><head><title>a</title></head><body>a</body></html>" >"$work/site/a.html"
serve_site

xvfb="" windows=""
stop_display() {
  for pid in $windows $xvfb; do kill "$pid" 2>/dev/null || true; done
}
trap 'cleanup; stop_display' EXIT
exec 4>"$work/display"
Xvfb -displayfd 4 -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
exec 4>&-
for _ in $(seq 150); do [[ -s $work/display ]] && break; sleep 0.2; done
export DISPLAY=:$(head -n 1 "$work/display") QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=2
openbox >"$work/openbox.log" 2>&1 &
windows=$!
for _ in $(seq 150); do xdotool get_desktop >/dev/null 2>&1 && break; sleep 0.2; done

start_browser "$work/browser.log" "http://127.0.0.1:$port/a.html"
wait_for a.html
window=""
for _ in $(seq 100); do
  window=$(xdotool search --onlyvisible --name "^Vantreel - " 2>/dev/null | head -n 1) && [[ -n $window ]] && break
  sleep 0.1
done
[[ -n $window ]] || { echo "FAILED: no window on screen" >&2; exit 1; }
# The window manager may fit it again after it is framed: a moment to settle.
sleep 2
read -r x y < <(xwininfo -id "$window" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF} END {print x, y}')
read -r width height < <(xwininfo -id "$window" | awk '/Width:/ {w=$NF} /Height:/ {h=$NF} END {print w, h}')
read -r left right top bottom < <(xprop -id "$window" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
frame_left=$((x - left)) frame_top=$((y - top))
frame_right=$((x + width + right)) frame_bottom=$((y + height + bottom))
echo "frame: ($frame_left, $frame_top) to ($frame_right, $frame_bottom) on a 1280x1024 screen"
if ((frame_left < 0 || frame_top < 0 || frame_right > 1280 || frame_bottom > 1024)); then
  echo "FAILED: the window, with its frame, leaves the screen" >&2
  exit 1
fi
echo "1 passed, 0 failed"

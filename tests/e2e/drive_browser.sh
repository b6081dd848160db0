#!/usr/bin/env bash
# End-to-end run of the built browser: starts it on a virtual display (Xvfb,
# with openbox as the window manager) and drives it from outside with
# keyboard and mouse events only, as a person would:
#   - clicks into the address box, types a loopback address and presses Enter;
#   - does the same for a second page;
#   - goes back with Alt+Left;
#   - opens the link panel from the View menu;
#   - takes a screenshot and checks that it shows something.
#
# Usage: drive_browser.sh <vantreel> <serve_pages> <alsa-null.conf>
# Leaves its screenshots and logs in the current directory.
set -euo pipefail

if (($# != 3)); then
  echo "usage: $0 <vantreel> <serve_pages> <alsa-null.conf>" >&2
  exit 2
fi
browser_program=$1
server_program=$2
alsa_conf=$3

work=$PWD/end_to_end
rm -rf "$work"
mkdir -p "$work"
shot=$work/screenshot.png
server_log=$work/server.log

xvfb='' windows='' server='' browser='' window=''

# Every process the browser started (Qt WebEngine's helpers), deepest first.
descendants() {
  local child
  for child in $(pgrep -P "$1" 2>/dev/null || true); do
    descendants "$child"
    echo "$child"
  done
}

clean_up() {
  local status=$?
  trap - EXIT
  if [[ -n $browser ]]; then
    local family
    mapfile -t family < <(descendants "$browser")
    kill "$browser" 2>/dev/null || true
    for _ in $(seq 50); do
      kill -0 "$browser" 2>/dev/null || break
      sleep 0.1
    done
    kill -KILL "${family[@]}" "$browser" 2>/dev/null || true
  fi
  exec 3>&- 2>/dev/null || true # the server quits once its input closes
  for pid in $server $windows $xvfb; do
    kill "$pid" 2>/dev/null || true
  done
  wait 2>/dev/null || true
  exit "$status"
}
trap clean_up EXIT
trap 'exit 143' TERM INT HUP

fail() {
  echo "FAILED: $*" >&2
  echo "  window caption: '$(caption)'" >&2
  echo "  server log ($server_log):" >&2
  sed 's/^/    /' "$server_log" >&2 || true
  if [[ -n ${DISPLAY:-} && -n $window ]]; then
    import -window "$window" "$work/failure.png" 2>/dev/null && echo "  screenshot: $work/failure.png" >&2
  fi
  echo "  browser output: $work/browser.log" >&2
  tail -n 20 "$work/browser.log" | sed 's/^/    /' >&2 || true
  exit 1
}

# poll <seconds> <what it waits for> <command...>: runs the command every
# fifth of a second until it succeeds; fails the run when time is up.
poll() {
  local seconds=$1 what=$2
  shift 2
  local deadline=$((SECONDS + seconds))
  until "$@"; do
    ((SECONDS < deadline)) || fail "waited ${seconds}s for $what"
    sleep 0.2
  done
}

caption() {
  if [[ -n $window ]]; then
    xdotool getwindowname "$window" 2>/dev/null || true
  fi
}

caption_is() {
  [[ "$(caption)" == "$1" ]]
}

# How often the server has been asked for a path.
requests_for() {
  grep -cx -- "$1" "$server_log" || true
}

requested_at_least() {
  (($(requests_for "$1") >= $2))
}

# count_colour <image> <colour>: how many pixels have exactly that colour.
count_colour() {
  convert "$1" -alpha off -fill white +opaque "$2" -fill black -opaque "$2" \
    -format '%[fx:round(w*h*(1-mean))]' info:
}

# --- The virtual display and its window manager. ---
exec 4>"$work/display"
Xvfb -displayfd 4 -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
exec 4>&-
poll 30 "Xvfb to pick a display" test -s "$work/display"
DISPLAY=:$(head -n 1 "$work/display")
export DISPLAY
unset WAYLAND_DISPLAY XAUTHORITY
echo "Virtual display $DISPLAY"

openbox >"$work/openbox.log" 2>&1 &
windows=$!
# openbox names the current desktop once it manages the screen.
poll 30 "openbox to manage the screen" xdotool get_desktop >/dev/null 2>&1

# --- The pages. ---
fifo=$work/server.in
mkfifo "$fifo"
"$server_program" <"$fifo" >"$server_log" 2>"$work/server.err" &
server=$!
exec 3>"$fifo"
poll 30 "the page server's port" test -s "$server_log"
port=$(head -n 1 "$server_log")
[[ $port =~ ^[0-9]+$ ]] || fail "the page server printed no port"
first=http://127.0.0.1:$port/first.html
second=http://127.0.0.1:$port/second.html

# --- The browser. ---
# A home of its own: what the browser remembers (history, session, window
# place) stays with this run and cannot ask the next one anything.
(
  export HOME=$work/home XDG_DATA_HOME=$work/home/.local/share XDG_CONFIG_HOME=$work/home/.config
  export XDG_CACHE_HOME=$work/home/.cache
  mkdir -p "$HOME"
  export QTWEBENGINE_CHROMIUM_FLAGS=--disable-gpu
  export ALSA_CONFIG_PATH=$alsa_conf
  unset QT_QPA_PLATFORM
  exec "$browser_program"
) </dev/null >"$work/browser.log" 2>&1 &
browser=$!

browser_running() {
  kill -0 "$browser" 2>/dev/null || fail "the browser stopped"
}

find_window() {
  browser_running
  window=$(xdotool search --onlyvisible --name '^Vantreel' 2>/dev/null | head -n 1)
  [[ -n $window ]]
}
poll 60 "the browser's window" find_window
echo "Window $window: '$(caption)'"

# --- Type an address into the address box, as a person would. ---
# The address box is the second band of the top bar: under the menu bar
# (about 20 pixels) and the 40 pixel tall navigation buttons. A click 72
# pixels down, halfway across the window, lands in the middle of it.
address_box_click() {
  local WIDTH
  eval "$(xdotool getwindowgeometry --shell "$window" | grep '^WIDTH=')"
  xdotool mousemove --window "$window" $((WIDTH / 2)) 72 click 1
}

go_to() {
  local address=$1
  address_box_click
  sleep 0.3
  xdotool key --clearmodifiers ctrl+a
  xdotool type --delay 20 "$address"
  xdotool key --clearmodifiers Return
  poll 30 "the caption to show $address" caption_is "Vantreel - Page address: $address"
}

timeout 10 xdotool windowactivate --sync "$window" >/dev/null 2>&1 || true

go_to "$first"
poll 30 "the server to be asked for /first.html" requested_at_least /first.html 1
echo "First page: '$(caption)'"

go_to "$second"
poll 30 "the server to be asked for /second.html" requested_at_least /second.html 1
echo "Second page: '$(caption)'"

# --- Back, with the keyboard. ---
xdotool key --clearmodifiers alt+Left
poll 30 "Back to ask for /first.html again" requested_at_least /first.html 2
echo "Back: '$(caption)'"

# --- The link panel, from the View menu. ---
import -window "$window" "$work/before-links.png"
black_before=$(count_colour "$work/before-links.png" '#000000')

xdotool key --clearmodifiers alt+v
sleep 0.5
xdotool key --clearmodifiers Down Down Down Down
sleep 0.3
xdotool key --clearmodifiers Return

# The list is black with lime writing: wait until it covers a good part of
# the window and its entries are written in.
panel_shown() {
  browser_running
  import -window "$window" "$shot" 2>/dev/null || return 1
  local black lime
  black=$(count_colour "$shot" '#000000')
  lime=$(count_colour "$shot" '#00FF00')
  ((black > black_before + 20000 && lime > 50))
}
poll 30 "the link panel to show the page's links" panel_shown

# --- The screenshot shows a window, not a blank. ---
spread=$(convert "$shot" -format '%[fx:standard_deviation]' info:)
colours=$(convert "$shot" -format '%k' info:)
echo "Screenshot $shot: standard deviation $spread, $colours colours"
awk -v s="$spread" 'BEGIN { exit !(s > 0.05) }' || fail "the screenshot is nearly uniform ($spread)"
((colours > 20)) || fail "the screenshot has only $colours colours"

echo "Server log:"
sed 's/^/  /' "$server_log"
echo "PASSED"

#!/usr/bin/env bash
# Accessibility test of the built browser: on a virtual display (Xvfb, with
# openbox as the window manager) and a session bus of its own, with the
# desktop's accessibility bus (at-spi2-core) started on demand, runs
# check_accessible_tree.py, which starts the browser and reads it as a screen
# reader would.
#
# Usage: run_accessibility_test.sh <vantreel> <serve_pages> <alsa-null.conf>
# Leaves its logs in the current directory.
set -euo pipefail

if (($# != 3)); then
  echo "usage: $0 <vantreel> <serve_pages> <alsa-null.conf>" >&2
  exit 2
fi
here=$(cd "$(dirname "$0")" && pwd)
work=$PWD/accessibility
rm -rf "$work"
mkdir -p "$work"
cd "$work"

xvfb='' windows=''
clean_up() {
  local status=$?
  trap - EXIT
  for pid in $windows $xvfb; do
    kill "$pid" 2>/dev/null || true
  done
  wait 2>/dev/null || true
  exit "$status"
}
trap clean_up EXIT
trap 'exit 143' TERM INT HUP

exec 4>"$work/display"
Xvfb -displayfd 4 -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
exec 4>&-
for _ in $(seq 150); do
  [[ -s $work/display ]] && break
  sleep 0.2
done
[[ -s $work/display ]] || { echo "FAILED: Xvfb picked no display" >&2; exit 1; }
DISPLAY=:$(head -n 1 "$work/display")
export DISPLAY
unset WAYLAND_DISPLAY XAUTHORITY QT_QPA_PLATFORM DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS
echo "Virtual display $DISPLAY"

# A window manager activates the window, as on a desktop.
openbox >"$work/openbox.log" 2>&1 &
windows=$!
for _ in $(seq 150); do
  xdotool get_desktop >/dev/null 2>&1 && break
  sleep 0.2
done

# Qt offers its widgets over AT-SPI only when asked to or when an assistive
# tool is running; this test is that tool.
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
export QTWEBENGINE_CHROMIUM_FLAGS=--disable-gpu
export ALSA_CONFIG_PATH=$3
# Debian's python3 has pyatspi; a python3 earlier on PATH may not.
dbus-run-session -- /usr/bin/python3 "$here/check_accessible_tree.py" "$1" "$2" 2> >(grep -v "Failed to set fd limit" >&2)

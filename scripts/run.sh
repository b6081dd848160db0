#!/usr/bin/env bash
# Builds Vantreel (the program alone, no tests) and starts it. Without a
# display it runs on a virtual one (Xvfb), takes a screenshot once the start
# page has had time to load, and says where the screenshot is.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VANTREEL_BUILD_DIR:-$root/build}

"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" -DVANTREEL_BUILD_TESTS=OFF

export QTWEBENGINE_CHROMIUM_FLAGS="${QTWEBENGINE_CHROMIUM_FLAGS:---disable-gpu}"
# No sound card: let the spoken phrases play into a null device.
if ! grep -q '^ *[0-9]' /proc/asound/cards 2>/dev/null && [[ -z "${ALSA_CONFIG_PATH:-}" ]]; then
  export ALSA_CONFIG_PATH="$root/tests/data/alsa-null.conf"
fi

if [[ -n "${DISPLAY:-}" || -n "${WAYLAND_DISPLAY:-}" ]]; then
  exec "$build/vantreel"
fi

wait_seconds=${VANTREEL_SCREENSHOT_DELAY:-15}
screenshot="$build/screenshot.png"
display=:$((90 + RANDOM % 100))
# Each set before the trap names it: under set -u an unset one would stop the
# trap before it ends the others (Ctrl+C during the first sleep left Xvfb).
xvfb= windows= browser=
trap 'kill $browser $windows $xvfb 2>/dev/null || true' EXIT
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
export DISPLAY=$display
sleep 1
# A window manager, so that the window is framed, captioned and activated.
openbox >/dev/null 2>&1 &
windows=$!
sleep 1

"$build/vantreel" &
browser=$!
echo "Vantreel is running on the virtual display $display; waiting ${wait_seconds}s for the start page..."
sleep "$wait_seconds"
if ! kill -0 "$browser" 2>/dev/null; then
  echo "Vantreel stopped before the screenshot was taken." >&2
  exit 1
fi
window=$(xdotool search --onlyvisible --name '^Vantreel' 2>/dev/null | head -n 1 || true)
import -frame -window "${window:-root}" "$screenshot" 2>/dev/null || import -window root "$screenshot"
echo "Screenshot of the window: $screenshot"

#!/usr/bin/env bash
# What the Orca screen reader says while Vantreel is used with the keyboard:
# starts Xvfb, openbox, a session bus, speech-dispatcher with its silent
# output module and Orca with a debug file, opens the browser on a page,
# then types each further address into the address box (Ctrl+L, the address,
# Enter), and prints every line Orca spoke, keys echoed left out. An argument
# "keys:K1 K2 ..." presses those keys (xdotool names) instead, a second apart. Needs Debian's orca,
# speech-dispatcher, xdotool, Xvfb and openbox. Not part of the tests: it
# records what a person with a screen reader hears.
#   scripts/orca_transcript.sh VANTREEL FIRST-ADDRESS [ADDRESS | keys:KEYS ...]
set -euo pipefail
vantreel=$(realpath "$1")
shift
first=$1
shift
work=$(mktemp -d)
export HOME=$work/home XDG_RUNTIME_DIR=$work/runtime
mkdir -p "$HOME/.config/speech-dispatcher" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
cat >"$HOME/.config/speech-dispatcher/speechd.conf" <<'CONF'
AddModule "dummy" "sd_dummy" ""
DefaultModule dummy
CONF

cat >"$work/session.sh" <<'SESSION'
set -euo pipefail
work=$1 vantreel=$2 first=$3
shift 3
Xvfb :77 -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
export DISPLAY=:77
sleep 1
openbox >"$work/openbox.log" 2>&1 &
sleep 1
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QTWEBENGINE_CHROMIUM_FLAGS=--disable-gpu
export QTWEBENGINE_ENABLE_LINUX_ACCESSIBILITY=1
orca --debug-file="$work/orca.debug" >"$work/orca.log" 2>&1 &
sleep 6
"$vantreel" "$first" >"$work/browser.log" 2>&1 &
sleep 12
for address in "$@"; do
  if [[ $address == keys:* ]]; then
    for key in ${address#keys:}; do
      xdotool key "$key"
      sleep 1
    done
    sleep 4
    continue
  fi
  xdotool key ctrl+l
  sleep 1
  xdotool type --delay 5 "$address"
  # Orca reads each typed character back; it lets the queue drain first,
  # as it would for a person typing.
  sleep 6
  xdotool key Return
  sleep 10
done
kill %4 %3 %2 %1 2>/dev/null || true
SESSION
dbus-run-session -- bash "$work/session.sh" "$work" "$vantreel" "$first" "$@" || true
grep -a "SPEECH OUTPUT" "$work/orca.debug" | sed "s/.*SPEECH OUTPUT: //; s/{'established.*//" | grep -av "^'.\{0,12\} ' *$" || true
echo "(Orca's debug file: $work/orca.debug)" >&2

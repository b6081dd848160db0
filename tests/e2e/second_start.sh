#!/usr/bin/env bash
# One browser per user: a second start hands its address to the running
# program, which opens it in a new window, and ends at once.
#   second_start.sh VANTREEL ALSA_CONFIG
set -euo pipefail
vantreel=$1
export ALSA_CONFIG_PATH=$2
work=$(mktemp -d)
first=""
server=""
# The first browser runs in a process group of its own, with its engine
# processes: ending the group ends them all.
cleanup() {
  if [[ -n "$first" ]]; then
    kill -- "-$first" 2>/dev/null || true
    for _ in $(seq 1 50); do
      kill -0 -- "-$first" 2>/dev/null || break
      sleep 0.1
    done
    kill -KILL -- "-$first" 2>/dev/null || true
  fi
  [[ -n "$server" ]] && kill "$server" 2>/dev/null || true
  [[ -n "${KEEP:-}" ]] || rm -rf "$work"
}
trap cleanup EXIT

# The browsers get a home and runtime folder of their own; the helper
# programs keep the caller's (a Python from a version manager needs it).
export QT_QPA_PLATFORM=offscreen QTWEBENGINE_CHROMIUM_FLAGS=--disable-gpu
runtime=$work/runtime
mkdir -p "$work/home" "$runtime" "$work/site"
chmod 700 "$runtime"
browser() { HOME=$work/home XDG_RUNTIME_DIR=$runtime "$vantreel" "$@"; }

for page in a b; do
  echo "<html><head><title>$page</title></head><body>$page</body></html>" >"$work/site/$page.html"
done
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
python3 -m http.server "$port" --bind 127.0.0.1 --directory "$work/site" >"$work/requests.log" 2>&1 &
server=$!
for _ in $(seq 1 100); do
  (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && break
  sleep 0.1
done

seen() { grep -q "GET /$1 " "$work/requests.log"; }
wait_for() {
  for _ in $(seq 1 300); do
    seen "$1" && return 0
    sleep 0.1
  done
  echo "never requested: /$1" >&2
  return 1
}

# Started as a plain command, not through a function: the shell's child
# becomes setsid, which execs the program in place, so $! is the browser
# itself, leader of a process group of its own with its engine processes.
setsid env HOME="$work/home" XDG_RUNTIME_DIR="$runtime" "$vantreel" "http://127.0.0.1:$port/a.html" \
  >"$work/first.log" 2>&1 &
first=$!
wait_for a.html

start=$(date +%s)
status=0
browser "http://127.0.0.1:$port/b.html" >"$work/second.log" 2>&1 || status=$?
wait_for b.html
kill -0 "$first" || { echo "the first browser ended" >&2; exit 1; }
(( status == 0 )) || { echo "the second start ended with $status" >&2; exit 1; }
(( $(date +%s) - start < 20 )) || { echo "the second start took too long" >&2; exit 1; }
# The socket is the user's alone.
socket=$runtime/vantreel.socket
[[ -S "$socket" ]] || { echo "no socket at $socket" >&2; exit 1; }
[[ $(stat -c %a "$socket") == 700 || $(stat -c %a "$socket") == 600 ]] || { stat -c %a "$socket" >&2; exit 1; }
echo "1 passed, 0 failed"

# Shared by the shell tests that start the built browser: a work folder, a
# home and runtime folder of the browser's own, a loopback web server for the
# pages in $work/site, and clean-up that ends every browser started with
# start_browser together with its engine processes.
#   source browser_runs.sh VANTREEL ALSA_CONFIG
vantreel=$1
export ALSA_CONFIG_PATH=$2
work=$(mktemp -d)
browsers=()
server=""

# Each browser runs in a process group of its own, with its engine
# processes: ending the group ends them all.
stop_browser() {
  kill -- "-$1" 2>/dev/null || true
  for _ in $(seq 1 50); do
    kill -0 -- "-$1" 2>/dev/null || break
    sleep 0.1
  done
  kill -KILL -- "-$1" 2>/dev/null || true
}
cleanup() {
  for pid in "${browsers[@]}"; do stop_browser "$pid"; done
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

# start_browser LOG ARGS...: starts the browser in the background; its pid
# (the browser itself, leader of its own process group) is in $last_browser.
# Started as a plain command, not through a function: the shell's child
# becomes setsid, which execs the program in place.
start_browser() {
  local log=$1
  shift
  setsid env HOME="$work/home" XDG_RUNTIME_DIR="$runtime" "$vantreel" "$@" >"$log" 2>&1 &
  last_browser=$!
  browsers+=("$last_browser")
}

# serve_site: serves $work/site on a free loopback port, in $port.
serve_site() {
  port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
  python3 -m http.server "$port" --bind 127.0.0.1 --directory "$work/site" >"$work/requests.log" 2>&1 &
  server=$!
  for _ in $(seq 1 100); do
    (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && return 0
    sleep 0.1
  done
  echo "the loopback server did not start" >&2
  return 1
}

seen() { grep -q "GET /$1 " "$work/requests.log"; }
wait_for() {
  for _ in $(seq 1 300); do
    seen "$1" && return 0
    sleep 0.1
  done
  echo "never requested: /$1" >&2
  return 1
}

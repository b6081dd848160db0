#!/usr/bin/env bash
# A damaged history database never stops the browser: with store.sqlite cut
# short or overwritten while the program was not running, the next start
# opens its page, keeps the old file under a new name, says so, and records
# history in a fresh database.
#   damaged_store.sh VANTREEL ALSA_CONFIG
set -euo pipefail
source "$(dirname "$0")/browser_runs.sh" "$1" "$2"

for page in a b c; do
  echo "<html><head><title>page $page</title></head><body>$page</body></html>" >"$work/site/$page.html"
done
serve_site
data=$work/home/.local/share/Vantreel
store=$data/store.sqlite

# wait_until SECONDS WHAT COMMAND...: polls the command every tenth of a second.
wait_until() {
  local tenths=$(($1 * 10)) what=$2
  shift 2
  for _ in $(seq 1 "$tenths"); do
    "$@" && return 0
    sleep 0.1
  done
  echo "FAILED: $what" >&2
  return 1
}
recorded() { python3 - "$store" "$1" <<'PY'
import sqlite3, sys
try:
    db = sqlite3.connect(f"file:{sys.argv[1]}?mode=ro", uri=True)
    sys.exit(0 if any(sys.argv[2] in (row[0] or "") for row in db.execute("select url from visits")) else 1)
except sqlite3.Error:
    sys.exit(1)
PY
}

passed=0
for damage in "cut short" garbage; do
  rm -rf "$work/home" && mkdir -p "$work/home"
  start_browser "$work/first.log" "http://127.0.0.1:$port/a.html"
  wait_for a.html
  wait_until 20 "page a recorded in history before the damage" recorded a.html
  stop_browser "$last_browser"

  # What the run wrote is in the write-ahead log until it is folded into the
  # file, which a damage of the file alone would miss.
  python3 -c 'import sqlite3, sys; sqlite3.connect(sys.argv[1]).execute("pragma wal_checkpoint(truncate)")' "$store"
  size=$(stat -c %s "$store")
  case $damage in
    "cut short") truncate -s $((size / 3)) "$store" ;;
    garbage) head -c "$size" /dev/urandom >"$store" ;;
  esac
  rm -f "$store"-wal "$store"-shm
  # The run above did not end by Exit: without this the start would first
  # offer its window back.
  rm -f "$data/session.json"

  : >"$work/requests.log"
  start_browser "$work/second.log" "http://127.0.0.1:$port/b.html"
  wait_for b.html
  wait_until 20 "$damage: the damaged file set aside" compgen -G "$store.damaged-*" >/dev/null
  wait_until 20 "$damage: page b recorded in a fresh database" recorded b.html
  kill -0 "$last_browser" || { echo "FAILED: $damage: the browser ended" >&2; exit 1; }
  grep -q "is unusable" "$work/second.log" || { echo "FAILED: $damage: nothing said" >&2; exit 1; }
  stop_browser "$last_browser"
  passed=$((passed + 1))
done
echo "$passed passed, 0 failed"

#!/usr/bin/env bash
# One browser per user: a second start hands its address to the running
# program, which opens it in a new window, and ends at once.
#   second_start.sh VANTREEL ALSA_CONFIG
set -euo pipefail
source "$(dirname "$0")/browser_runs.sh" "$1" "$2"

for page in a b; do
  echo "<html><head><title>$page</title></head><body>$page</body></html>" >"$work/site/$page.html"
done
serve_site

start_browser "$work/first.log" "http://127.0.0.1:$port/a.html"
first=$last_browser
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

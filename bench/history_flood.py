#!/usr/bin/env python3
"""A page that floods the history, against the real browser.

    python3 bench/history_flood.py [--binary build/vantreel] [--seconds 60] [--json FILE]

Starts the browser in an empty HOME of its own, on a virtual display (Xvfb)
when there is no DISPLAY, on a loopback page that alternates
history.pushState to 2 KB addresses with changes of its fragment, as fast as
its timers allow. Over the given seconds, from the page's first change, it
measures:
  - how much store.sqlite with its write-ahead log, and session.json, grew;
  - the bytes the browser's processes wrote (/proc/<pid>/io write_bytes of
    the program and of its engine processes, those still running at the end);
  - the rows of the history, and how many address changes the page made;
  - whether the window keeps answering: every 15 s a second start of the
    program hands the running one an address, timed until the loopback server
    is asked for it (the hand-over, a new window and its page load);
  - the program's resident memory at the start and at the end.
Not a test: nothing is asserted; the figures are printed (and written as
JSON with --json).
"""

import argparse
import json
import os
import signal
import sqlite3
import subprocess
import sys
import tempfile
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from pathlib import Path

FLOOD_PAGE = b"""<!doctype html><html><head><title>flood</title></head><body><p>Flooding the history.</p>
<script>
let changes = 0;
const pad = 'x'.repeat(2000);
function next() {
    ++changes;
    if (changes % 2) history.pushState({}, '', '/flood/' + changes + '?' + pad);
    else location.hash = 'h' + changes;
    setTimeout(next, 0);
}
setInterval(() => fetch('/count?' + changes).catch(() => {}), 1000);
next();
</script></body></html>"""


class Server(ThreadingHTTPServer):
    daemon_threads = True

    def __init__(self):
        super().__init__(("127.0.0.1", 0), Handler)
        self.changes = 0
        self.first_change = None
        self.pings = {}
        self.lock = threading.Lock()

    def url(self, path):
        return f"http://127.0.0.1:{self.server_address[1]}{path}"


class Handler(BaseHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def do_GET(self):
        server = self.server
        if self.path.startswith("/count?"):
            with server.lock:
                server.changes = max(server.changes, int(self.path.split("?", 1)[1] or 0))
                if server.first_change is None and server.changes > 0:
                    server.first_change = time.monotonic()
            self.send_response(204)
            self.end_headers()
            return
        if self.path.startswith("/ping-"):
            with server.lock:
                server.pings.setdefault(self.path, time.monotonic())
            body = b"<!doctype html><title>ping</title>ping"
        else:
            body = FLOOD_PAGE
        self.send_response(200)
        self.send_header("Content-Type", "text/html")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)


def descendants(pid):
    """pid and every process below it."""
    children = {}
    for entry in Path("/proc").iterdir():
        if not entry.name.isdigit():
            continue
        try:
            stat = (entry / "stat").read_text()
        except OSError:
            continue
        parent = int(stat.rsplit(")", 1)[1].split()[1])
        children.setdefault(parent, []).append(int(entry.name))
    found, todo = [], [pid]
    while todo:
        current = todo.pop()
        found.append(current)
        todo.extend(children.get(current, []))
    return found


def written(pids):
    total = 0
    for pid in pids:
        try:
            for line in Path(f"/proc/{pid}/io").read_text().splitlines():
                if line.startswith("write_bytes:"):
                    total += int(line.split()[1])
        except OSError:
            pass
    return total


def resident_kb(pid):
    for line in Path(f"/proc/{pid}/status").read_text().splitlines():
        if line.startswith("VmRSS:"):
            return int(line.split()[1])
    return 0


def size(*paths):
    return sum(p.stat().st_size for p in paths if p.exists())


def history_rows(store):
    try:
        db = sqlite3.connect(f"file:{store}?mode=ro", uri=True, timeout=5)
        try:
            return db.execute("SELECT COUNT(*) FROM visits").fetchone()[0]
        finally:
            db.close()
    except sqlite3.Error as error:
        return f"unreadable ({error})"


def start_display(env):
    if env.get("DISPLAY") or env.get("QT_QPA_PLATFORM") == "offscreen":
        return None
    # A display number of its own: other benchmarks and tests may hold the low ones.
    for number in range(140, 200):
        if Path(f"/tmp/.X{number}-lock").exists() or Path(f"/tmp/.X11-unix/X{number}").exists():
            continue
        xvfb = subprocess.Popen(["Xvfb", f":{number}", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for _ in range(100):
            if Path(f"/tmp/.X11-unix/X{number}").exists() or xvfb.poll() is not None:
                break
            time.sleep(0.05)
        if xvfb.poll() is None:
            env["DISPLAY"] = f":{number}"
            return xvfb
    raise SystemExit("Xvfb did not start")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    root = Path(__file__).resolve().parent.parent
    parser.add_argument("--binary", type=Path, default=root / "build" / "vantreel")
    parser.add_argument("--seconds", type=float, default=60)
    parser.add_argument("--json", type=Path)
    args = parser.parse_args()

    server = Server()
    threading.Thread(target=server.serve_forever, daemon=True).start()
    home = tempfile.TemporaryDirectory(prefix="vantreel-flood-")
    env = dict(os.environ)
    env["HOME"] = home.name
    for key, folder in (("XDG_CONFIG_HOME", ".config"), ("XDG_DATA_HOME", ".local/share"),
                        ("XDG_CACHE_HOME", ".cache"), ("XDG_STATE_HOME", ".local/state"),
                        ("XDG_RUNTIME_DIR", "runtime")):
        env[key] = str(Path(home.name) / folder)
        Path(env[key]).mkdir(parents=True, exist_ok=True, mode=0o700)
    xvfb = start_display(env)
    data = Path(env["XDG_DATA_HOME"]) / "Vantreel"
    store = data / "store.sqlite"
    files = (store, Path(f"{store}-wal"))
    session = data / "session.json"

    log = open(Path(home.name) / "browser.log", "w")
    browser = subprocess.Popen([str(args.binary), server.url("/flood")], env=env, stdout=log, stderr=log)
    figures = {"binary": str(args.binary), "seconds": args.seconds}
    try:
        deadline = time.monotonic() + 60
        while server.first_change is None:
            if time.monotonic() > deadline or browser.poll() is not None:
                raise SystemExit("the flood page did not start:\n" + (Path(home.name) / "browser.log").read_text()[-3000:])
            time.sleep(0.1)
        start = time.monotonic()
        pids = descendants(browser.pid)
        written_before = written(pids)
        store_before, session_before = size(*files), size(session)
        changes_before = server.changes
        figures["rss_start_mb"] = resident_kb(browser.pid) / 1024

        handovers = []
        next_ping = 15
        while time.monotonic() - start < args.seconds:
            elapsed = time.monotonic() - start
            if elapsed >= next_ping and next_ping < args.seconds:
                path = f"/ping-{next_ping}"
                asked = time.monotonic()
                subprocess.run([str(args.binary), server.url(path)], env=env, timeout=60,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
                while path not in server.pings and time.monotonic() - asked < 30:
                    time.sleep(0.01)
                handovers.append(round((server.pings[path] - asked) * 1000) if path in server.pings else None)
                next_ping += 15
            time.sleep(0.1)
            pids = sorted(set(pids) | set(descendants(browser.pid)))

        figures["answering"] = browser.poll() is None
        figures["address_changes"] = server.changes - changes_before
        figures["written_mb"] = (written(pids) - written_before) / 1e6
        figures["store_growth_mb"] = (size(*files) - store_before) / 1e6
        figures["store_and_log_mb"] = size(*files) / 1e6
        figures["session_growth_kb"] = (size(session) - session_before) / 1e3
        figures["history_rows"] = history_rows(store)
        figures["handover_ms"] = handovers
        figures["rss_end_mb"] = resident_kb(browser.pid) / 1024
    finally:
        browser.send_signal(signal.SIGTERM)
        try:
            browser.wait(15)
        except subprocess.TimeoutExpired:
            browser.kill()
            browser.wait()
        if xvfb:
            xvfb.terminate()
            xvfb.wait()
        server.shutdown()
        home.cleanup()

    for key, value in figures.items():
        print(f"{key}: {round(value, 2) if isinstance(value, float) else value}")
    if args.json:
        args.json.write_text(json.dumps(figures, indent=2) + "\n")


if __name__ == "__main__":
    sys.exit(main())

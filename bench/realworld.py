"""The measures taken on real pages and beside other browsers, for
bench/driver.py: the Python documentation served on loopback, loads and a
second window through Vantreel's window and in the floor, the GUI thread's
longest stall (bench/StallWatch.cpp, preloaded), and the peers a person could
install instead (falkon, surf).
"""

import json
import os
import statistics
import subprocess
import tempfile
import threading
import time
from http.server import SimpleHTTPRequestHandler, ThreadingHTTPServer
from pathlib import Path

DOCS = Path("/usr/share/doc/python3.11/html")
# The real pages: the largest (about 17,000 links) and an ordinary one.
BIG_PAGE = "/genindex-all.html"
ORDINARY_PAGE = "/library/index.html"
# A page whose top is one link opening ORDINARY_PAGE in a new window.
OPENER = (b"<!doctype html><html><head><meta charset='utf-8'><title>opener</title></head>"
          b"<body style='margin:0'><a target='_blank' href='" + ORDINARY_PAGE.encode() + b"' "
          b"style='display:block;height:120px;background:#cde'>Open the library index in a new window</a>"
          b"</body></html>")


def engine_environment():
    """What every benchmarked Qt WebEngine program runs with: no display, no
    GPU, and (as root, where Chromium cannot sandbox) no sandbox."""
    env = dict(os.environ)
    env.update({
        "QT_QPA_PLATFORM": "offscreen",
        "QTWEBENGINE_CHROMIUM_FLAGS": "--disable-gpu",
        "QT_QUICK_BACKEND": "software",
    })
    if os.geteuid() == 0:
        env["QTWEBENGINE_DISABLE_SANDBOX"] = "1"
    return env


def median(values):
    values = [v for v in values if v is not None]
    return statistics.median(values) if values else float("nan")


class DocsServer:
    """Serves the Python documentation (and the opener page) on 127.0.0.1,
    nothing cached, so that every load asks for every file again."""

    def __init__(self, port=0):
        if not (DOCS / BIG_PAGE.lstrip("/")).exists():
            raise SystemExit(f"{DOCS} is missing: install python3.11-doc")

        class Handler(SimpleHTTPRequestHandler):
            def __init__(self, *args, **kwargs):
                super().__init__(*args, directory=str(DOCS), **kwargs)

            def do_GET(self):
                server.requests.append((self.path.split("?")[0], time.monotonic()))
                if self.path == "/opener.html":
                    self.send_response(200)
                    self.send_header("Content-Type", "text/html; charset=utf-8")
                    self.send_header("Content-Length", str(len(OPENER)))
                    self.end_headers()
                    self.wfile.write(OPENER)
                    return
                try:
                    super().do_GET()
                except (BrokenPipeError, ConnectionResetError):
                    pass

            def end_headers(self):
                self.send_header("Cache-Control", "no-store")
                super().end_headers()

            def log_message(self, *args):
                pass

        # Every request's path and CLOCK_MONOTONIC time, in order.
        self.requests = []
        server = self
        self.httpd = ThreadingHTTPServer(("127.0.0.1", port), Handler)
        self.httpd.daemon_threads = True
        self.port = self.httpd.server_address[1]
        threading.Thread(target=self.httpd.serve_forever, daemon=True).start()

    def url(self, path):
        return f"http://127.0.0.1:{self.port}{path}"

    def close(self):
        self.httpd.shutdown()
        self.httpd.server_close()


# --- stalls ------------------------------------------------------------------

class StallLog:
    """An environment that preloads the stall watch into a Qt program, and
    the stalls it logged."""

    def __init__(self, build):
        self.library = build / "bench" / "libvantreel_stallwatch.so"
        handle, self.path = tempfile.mkstemp(prefix="vantreel-stalls-", suffix=".txt")
        os.close(handle)

    def environment(self, env):
        env = dict(env)
        env["LD_PRELOAD"] = str(self.library)
        env["VANTREEL_STALL_LOG"] = self.path
        return env

    def read(self):
        """(stalls as (end, ms), first window exposed at, started at)."""
        stalls, exposed, started = [], None, None
        try:
            text = Path(self.path).read_text()
        finally:
            os.unlink(self.path)
        for line in text.splitlines():
            parts = line.split()
            if parts[0] == "stall":
                stalls.append((float(parts[1]), float(parts[2])))
            elif parts[0] == "exposed":
                exposed = float(parts[1])
            elif parts[0] == "started":
                started = float(parts[1])
        return stalls, exposed, started


def longest_stall(stalls, start, end):
    """The longest stall that overlaps [start, end], in ms (0 if none of 20
    ms or more did)."""
    worst = 0.0
    for stall_end, ms in stalls:
        if stall_end >= start and stall_end - ms / 1000 <= end:
            worst = max(worst, ms)
    return worst


# --- running the bench programs ------------------------------------------------

def run_json_line(command, env, log, timeout):
    completed = subprocess.run(command, env=env, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=log,
                               timeout=timeout, check=True)
    return json.loads(completed.stdout.decode().strip().splitlines()[-1])


def pages_benchmark(build, env, server, rounds, loads, log, stall_rounds=1):
    """Loads of the two real pages, through the window and in the floor,
    interleaved process by process; the last stall_rounds rounds run with the
    stall watch preloaded."""
    program = str(build / "bench" / "bench_pages")
    result = {}
    for page in (BIG_PAGE, ORDINARY_PAGE):
        runs = {"window": [], "floor": []}
        for i in range(rounds):
            watched = i >= rounds - stall_rounds
            for who in runs:
                stall = StallLog(build) if watched else None
                run_env = stall.environment(env) if stall else env
                figures = run_json_line([program, "load", who, server.url(page), str(loads)], run_env, log, 600)
                if stall:
                    stalls, _, _ = stall.read()
                    figures["stall_ms"] = max(longest_stall(stalls, r["start_mono"], r["end_mono"])
                                              for r in figures["loads"])
                runs[who].append(figures)
                print(f"  {page} {who}: " + ", ".join(f"{r['ms']:.0f}" for r in figures["loads"]) + " ms", flush=True)
        result[page] = runs
    return result


def newwindow_benchmark(build, env, server, rounds, windows, log):
    """A click on a target=_blank link to the new window's page loaded, in
    the window and in the floor, interleaved; every run watched for stalls."""
    program = str(build / "bench" / "bench_pages")
    runs = {"window": [], "floor": []}
    for _ in range(rounds):
        for who in runs:
            stall = StallLog(build)
            figures = run_json_line([program, "newwindow", who, server.url("/opener.html"), str(windows)],
                                    stall.environment(env), log, 600)
            stalls, _, _ = stall.read()
            figures["stall_ms"] = max(longest_stall(stalls, r["start_mono"], r["end_mono"]) for r in figures["windows"])
            runs[who].append(figures)
            print(f"  new window {who}: " + ", ".join(f"{r['ms']:.0f} ms (+{r['pss_cost_kib'] / 1024:.0f} MiB)"
                                                      for r in figures["windows"]), flush=True)
    return runs


def startup_stalls(build, env, commands, server, rounds, log, run):
    """Start-up with the stall watch preloaded: the longest stall from the
    process's start to the start page's last image, and the longest once its
    first window was on screen. `run` is driver.browser_run."""
    result = {name: [] for name in commands}
    for _ in range(rounds):
        for name, command in commands.items():
            stall = StallLog(build)
            started = time.monotonic()
            figures = run(command, server, log, memory=False, env=stall.environment(env))
            stalls, exposed, _ = stall.read()
            if "failed" in figures:
                continue
            image = started + figures["image_s"]
            result[name].append({
                "stall_ms": longest_stall(stalls, started, image),
                "stall_after_shown_ms": longest_stall(stalls, exposed, image) if exposed else None,
            })
    return result


# --- peers -----------------------------------------------------------------------

# falkon keeps its profile in SQLite, through Qt 5's driver, which it only
# recommends: without it every start complains and keeps nothing.
PEER_PACKAGES = {"falkon": "falkon", "falkon's database": "libqt5sql5-sqlite", "surf": "surf",
                 "epiphany": "epiphany-browser", "qutebrowser": "qutebrowser", "epiphany's session bus": "dbus"}


def install_peers(log):
    missing = [p for p in PEER_PACKAGES.values()
               if subprocess.run(["dpkg-query", "-W", "-f=${Status}", p], capture_output=True, text=True).stdout
               != "install ok installed"]
    if missing:
        sudo = [] if os.geteuid() == 0 else ["sudo"]
        env = dict(os.environ, DEBIAN_FRONTEND="noninteractive")
        subprocess.run(sudo + ["apt-get", "update", "-q"], check=True, stdout=log, stderr=log)
        subprocess.run(sudo + ["apt-get", "install", "-y", "-q", "--no-install-recommends"] + missing,
                       check=True, stdout=log, stderr=log, env=env)


class VirtualDisplay:
    """An Xvfb display for the peers: surf is a GTK program and needs X, so in
    the peers' rounds every browser runs on it."""

    def __init__(self):
        self.number = next(n for n in range(90, 200) if not Path(f"/tmp/.X11-unix/X{n}").exists())
        self.process = subprocess.Popen(["Xvfb", f":{self.number}", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        deadline = time.monotonic() + 10
        while not Path(f"/tmp/.X11-unix/X{self.number}").exists():
            if time.monotonic() > deadline:
                raise SystemExit("Xvfb did not start")
            time.sleep(0.05)

    def environment(self, env):
        env = dict(env)
        env["DISPLAY"] = f":{self.number}"
        env["QT_QPA_PLATFORM"] = "xcb"
        return env

    def close(self):
        self.process.terminate()
        self.process.wait()


def peer_commands(address):
    return {
        # Its own session (no restore question), the address as the only tab.
        "falkon": ["falkon", "--no-extensions", "--private-browsing", address],
        "surf": ["surf", address],
        # Epiphany (WebKitGTK) is a GApplication and will not start without a
        # session bus: one of its own, in the measured tree (dbus-daemon, about
        # 2 MiB of PSS); no accessibility bus (NO_AT_BRIDGE), as for the others.
        "epiphany": ["env", "NO_AT_BRIDGE=1", "dbus-run-session", "--", "epiphany", "--private-instance", address],
        # qutebrowser (Qt WebEngine, Qt 5, Python): a temporary profile, no
        # session to restore.
        "qutebrowser": ["qutebrowser", "--temp-basedir", address],
    }


def fresh_home_environment(env, home):
    env = dict(env)
    env["HOME"] = home
    for key in ("XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"):
        env.pop(key, None)
    # WebKitGTK cannot set up its sandbox for root in a container.
    env["WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS"] = "1"
    env["QTWEBENGINE_DISABLE_SANDBOX"] = "1" if os.geteuid() == 0 else env.get("QTWEBENGINE_DISABLE_SANDBOX", "")
    return env


def peers_benchmark(commands, env, server, rounds, log, run):
    """Every browser in commands, each in an empty temporary HOME, on one
    virtual display, interleaved round by round."""
    display = VirtualDisplay()
    results = {name: [] for name in commands}
    try:
        for command in commands.values():  # untimed: the first start reads everything from disk
            with tempfile.TemporaryDirectory() as home:
                run(command, server, log, memory=False, env=fresh_home_environment(display.environment(env), home))
        for i in range(rounds):
            for name, command in commands.items():
                with tempfile.TemporaryDirectory() as home:
                    figures = run(command, server, log, env=fresh_home_environment(display.environment(env), home))
                results[name].append(figures)
                shown = (f"image at {figures['image_s'] * 1000:.0f} ms, PSS {figures['pss_kib'] / 1024:.0f} MiB"
                         if "failed" not in figures else figures["failed"])
                print(f"  peers round {i + 1} {name}: {shown}", flush=True)
    finally:
        display.close()
    return results


PEER_PAGES = (ORDINARY_PAGE, BIG_PAGE)


def peers_pages_benchmark(commands_for, env, docs, rounds, log, run):
    """Every browser started on each page of PEER_PAGES, each in an empty
    temporary HOME, on one virtual display, interleaved round by round. The
    floor's untimed run names the files of the page (favicon left out); a
    run ends when the browser has asked for all of them. commands_for(address)
    gives the browsers' commands, the floor's first; run is the driver's
    page_run."""
    display = VirtualDisplay()
    results = {}
    try:
        for path in PEER_PAGES:
            commands = commands_for(docs.url(path))
            expected = None
            for name, command in commands.items():  # untimed
                with tempfile.TemporaryDirectory() as home:
                    first = run(command, docs, path, expected, log,
                                     fresh_home_environment(display.environment(env), home))
                if name == "floor":
                    if "failed" in first:
                        raise SystemExit(f"the floor did not load {path}: {first['failed']}")
                    expected = set(first["files"]) - {"/favicon.ico"}
            results[path] = {"files": sorted(expected), "runs": {name: [] for name in commands}}
            for i in range(rounds):
                for name, command in commands.items():
                    with tempfile.TemporaryDirectory() as home:
                        figures = run(command, docs, path, expected, log,
                                           fresh_home_environment(display.environment(env), home))
                    results[path]["runs"][name].append(figures)
                    shown = (f"last file at {figures['load_s'] * 1000:.0f} ms, PSS {figures['pss_kib'] / 1024:.0f} MiB"
                             if "failed" not in figures else figures["failed"])
                    print(f"  peers on {path}, round {i + 1}, {name}: {shown}", flush=True)
    finally:
        display.close()
    return results


# --- the report --------------------------------------------------------------------

def paired(a_runs, b_runs, pick):
    return median([pick(a) / pick(b) for a, b in zip(a_runs, b_runs) if pick(a) and pick(b)])


def load_ms(figures, first_only=False):
    loads = [r["ms"] for r in figures["loads"]]
    return loads[0] if first_only else median(loads)

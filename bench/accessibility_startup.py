#!/usr/bin/env python3
"""Start-up cost of exposing the page to assistive technology.

Qt WebEngine 6.4 builds the page's accessible tree only when
QTWEBENGINE_ENABLE_LINUX_ACCESSIBILITY is set before the program starts;
Vantreel sets it unless the user has. This measures, on a virtual display
(Xvfb), the time from process start to the loopback server being asked for
the start page's last image:
  - the floor browser (bench/FloorBrowser.cpp, one QWebEngineView) without
    and with the switch: what the switch itself costs the engine;
  - Vantreel, which now always starts with it;
each with no assistive tool listening, and with one (a session bus of its
own, Qt's AT-SPI bridge on through QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1), as a
screen reader user starts the browser. Runs alternate, so a slow spell of the
machine spreads over every case.

Usage:
  cmake -S . -B build-bench-a11y -G Ninja -DVANTREEL_BUILD_TESTS=OFF -DVANTREEL_BUILD_BENCH=ON \\
    -DVANTREEL_START_PAGE=http://127.0.0.1:18781/start.html
  cmake --build build-bench-a11y --target vantreel vantreel_floor
  python3 bench/accessibility_startup.py --build build-bench-a11y --port 18781 --runs 8

Needs xvfb and dbus-daemon (scripts/install-deps.sh --tests installs them).
"""

import argparse
import os
import queue
import signal
import statistics
import subprocess
import sys
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from pathlib import Path

SWITCH = "QTWEBENGINE_ENABLE_LINUX_ACCESSIBILITY"
IMAGE = (b"\x89PNG\r\n\x1a\n\x00\x00\x00\rIHDR\x00\x00\x00\x01\x00\x00\x00\x01\x08\x02\x00\x00\x00\x90wS\xde"
         b"\x00\x00\x00\x0cIDATx\x9cc\xf8\xcf\xc0\x00\x00\x03\x01\x01\x00\xc9\xfe\x92\xef\x00\x00\x00\x00IEND\xaeB`\x82")


def start_page(links=300):
    items = "\n".join(f'<li><a href="/article/{i}.html">Article number {i}</a></li>' for i in range(links))
    return (f"<!doctype html><html><head><meta charset=\"utf-8\"><title>Start</title></head><body>"
            f"<h1>Start</h1><ul>\n{items}\n</ul>"
            f"<img src=\"/last.png\" width=\"64\" height=\"64\" alt=\"last\"></body></html>\n").encode()


class Server:
    def __init__(self, port):
        self.events = queue.Queue()
        page = start_page()
        events = self.events

        class Handler(BaseHTTPRequestHandler):
            def do_GET(self):
                events.put((self.path, time.monotonic()))
                body, kind = (page, "text/html") if self.path == "/start.html" else (IMAGE, "image/png")
                try:
                    self.send_response(200 if self.path in ("/start.html", "/last.png") else 404)
                    self.send_header("Content-Type", kind)
                    self.send_header("Content-Length", str(len(body)))
                    self.send_header("Cache-Control", "no-store")
                    self.end_headers()
                    self.wfile.write(body)
                except (BrokenPipeError, ConnectionResetError):
                    pass

            def log_message(self, *args):
                pass

        self.httpd = ThreadingHTTPServer(("127.0.0.1", port), Handler)
        self.httpd.daemon_threads = True
        threading.Thread(target=self.httpd.serve_forever, daemon=True).start()

    def wait_for(self, path, deadline):
        while (remaining := deadline - time.monotonic()) > 0:
            try:
                seen, arrived = self.events.get(timeout=remaining)
            except queue.Empty:
                return None
            if seen == path:
                return arrived
        return None

    def drain(self):
        while not self.events.empty():
            self.events.get_nowait()


def descendants(pid):
    try:
        with open(f"/proc/{pid}/task/{pid}/children") as children:
            kids = [int(k) for k in children.read().split()]
    except OSError:
        return []
    return [d for kid in kids for d in descendants(kid) + [kid]]


def run_once(command, env, server, timeout=90):
    server.drain()
    started = time.monotonic()
    process = subprocess.Popen(command, env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL, start_new_session=True)
    try:
        image = server.wait_for("/last.png", started + timeout)
        return None if image is None else image - started
    finally:
        family = descendants(process.pid)
        os.killpg(process.pid, signal.SIGTERM)
        try:
            process.wait(10)
        except subprocess.TimeoutExpired:
            os.killpg(process.pid, signal.SIGKILL)
            process.wait()
        for pid in family:
            try:
                os.kill(pid, signal.SIGKILL)
            except ProcessLookupError:
                pass


def start_display():
    read, write = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                            pass_fds=(write,), stderr=subprocess.DEVNULL)
    os.close(write)
    with os.fdopen(read) as display:
        return xvfb, ":" + display.readline().strip()


def start_session_bus():
    bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address"], stdout=subprocess.PIPE,
                           stderr=subprocess.DEVNULL, text=True)
    return bus, bus.stdout.readline().strip()


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", type=Path, required=True)
    parser.add_argument("--port", type=int, default=18781)
    parser.add_argument("--runs", type=int, default=8)
    args = parser.parse_args()

    server = Server(args.port)
    xvfb, display = start_display()
    bus, bus_address = start_session_bus()
    try:
        base = {k: v for k, v in os.environ.items()
                if k not in (SWITCH, "QT_QPA_PLATFORM", "DBUS_SESSION_BUS_ADDRESS", "AT_SPI_BUS_ADDRESS",
                             "QT_LINUX_ACCESSIBILITY_ALWAYS_ON")}
        base.update({"DISPLAY": display, "QTWEBENGINE_CHROMIUM_FLAGS": "--disable-gpu"})
        if os.geteuid() == 0:
            base["QTWEBENGINE_DISABLE_SANDBOX"] = "1"
        # No session bus at all: nothing could listen.
        quiet = dict(base)
        # A session bus whose accessibility bus starts on demand, and Qt's
        # bridge on, as with a screen reader running.
        listening = dict(base, DBUS_SESSION_BUS_ADDRESS=bus_address, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")

        floor = [str(args.build / "bench" / "vantreel_floor"), f"http://127.0.0.1:{args.port}/start.html"]
        vantreel = [str(args.build / "vantreel")]
        cases = {}
        for listener, env in (("no assistive tool", quiet), ("assistive tool listening", listening)):
            cases[f"floor, switch off, {listener}"] = (floor, env)
            cases[f"floor, switch on, {listener}"] = (floor, dict(env, **{SWITCH: "1"}))
            cases[f"Vantreel (switch on), {listener}"] = (vantreel, env)

        for command, env in cases.values():  # one untimed start each: files come into the cache
            run_once(command, env, server)
        times = {name: [] for name in cases}
        for i in range(args.runs):
            for name, (command, env) in cases.items():
                seconds = run_once(command, env, server)
                times[name].append(seconds)
                print(f"run {i + 1} {name}: {'failed' if seconds is None else f'{seconds * 1000:.0f} ms'}",
                      flush=True)
    finally:
        for process in (bus, xvfb):
            process.terminate()
            process.wait()
        server.httpd.shutdown()

    print(f"\nStart to the start page's last image asked for, {args.runs} runs each (ms):")
    print(f"{'case':<48} {'median':>7} {'min':>6} {'max':>6}")
    for name, values in times.items():
        done = [v * 1000 for v in values if v is not None]
        if not done:
            print(f"{name:<48} failed")
            continue
        print(f"{name:<48} {statistics.median(done):7.0f} {min(done):6.0f} {max(done):6.0f}"
              + (f"  ({len(values) - len(done)} failed)" if len(done) < len(values) else ""))
    return 0


if __name__ == "__main__":
    sys.exit(main())

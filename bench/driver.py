#!/usr/bin/env python3
"""Runs Vantreel's benchmarks on this machine and writes bench/RESULTS.md.

bench/run.sh builds the programs and calls this. On its own it can only write
the report again from a run's saved figures:
    python3 bench/driver.py --report-from build-bench/bench-results.json \
        --out bench/RESULTS.md

Everything that compares two programs runs them side by side,
interleaved (A B A B ...), and quotes medians and the ratio of the medians:
the machines are shared and noisy, so an absolute time means little and a
ratio measured in one sitting means a lot.
"""

import argparse
import datetime
import json
import os
import platform
import queue
import signal
import statistics
import struct
import subprocess
import tempfile
import threading
import time
import zlib
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from pathlib import Path

import links_pages
import realworld
import soak

CLOCK_TICKS = os.sysconf("SC_CLK_TCK")

# The tree as it was before the change being measured, built from history by
# bench/run.sh and measured side by side with the tree as it stands.
BEFORE = "Vantreel, before"
# Vantreel started with --private: a profile that keeps nothing on disk.
PRIVATE = "Vantreel, private"
# Vantreel in a home whose store holds 100,000 visits and 5,000 favorites.
FULL_STORE = "Vantreel, full store"


# --- the loopback server -----------------------------------------------------

def png(width, height):
    """A small opaque PNG, so the page's last element is a real image."""
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))
    rows = b"".join(b"\0" + bytes((40, 120, 200)) * width for _ in range(height))
    return (b"\x89PNG\r\n\x1a\n"
            + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(rows))
            + chunk(b"IEND", b""))


def start_page(links):
    items = "\n".join(f'<li><a href="/article/{i}.html">Article number {i}</a></li>' for i in range(links))
    return (f"<!doctype html><html><head><meta charset=\"utf-8\"><title>Start</title></head><body>"
            f"<h1>Start</h1><ul>\n{items}\n</ul>"
            f"<img src=\"/last.png\" width=\"64\" height=\"64\" alt=\"last\"></body></html>\n").encode()


class LoopbackServer:
    """Serves the start page and its closing image on 127.0.0.1, noting when
    each request arrives on the same monotonic clock the driver uses for
    process start."""

    def __init__(self, port, links=300):
        self.events = queue.Queue()
        self.seen_before = []
        self.page = start_page(links)
        self.image = png(64, 64)
        server = self

        class Handler(BaseHTTPRequestHandler):
            def do_GET(self):
                arrived = time.monotonic()
                path = self.path.split("?")[0]
                server.events.put((path, arrived))
                if path == "/start.html":
                    self.reply(200, "text/html; charset=utf-8", server.page)
                elif path == "/last.png":
                    self.reply(200, "image/png", server.image)
                else:
                    self.reply(404, "text/plain", b"not here\n")

            def reply(self, status, kind, body):
                try:
                    self.send_response(status)
                    self.send_header("Content-Type", kind)
                    self.send_header("Content-Length", str(len(body)))
                    self.send_header("Cache-Control", "no-store")
                    self.end_headers()
                    self.wfile.write(body)
                except (BrokenPipeError, ConnectionResetError):
                    pass  # the browser was ended while asking

            def log_message(self, *args):
                pass

        self.httpd = ThreadingHTTPServer(("127.0.0.1", port), Handler)
        self.httpd.daemon_threads = True
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)
        self.thread.start()

    def drain(self):
        while not self.events.empty():
            self.events.get_nowait()

    def wait_for(self, path, deadline):
        while True:
            remaining = deadline - time.monotonic()
            if remaining <= 0:
                return None
            try:
                seen, arrived = self.events.get(timeout=remaining)
            except queue.Empty:
                return None
            if seen == path:
                return arrived
            self.seen_before.append((seen, arrived))

    def close(self):
        self.httpd.shutdown()
        self.httpd.server_close()


# --- processes -----------------------------------------------------------------

def stat_fields(pid, task=None):
    path = f"/proc/{pid}/task/{task}/stat" if task else f"/proc/{pid}/stat"
    with open(path) as f:
        text = f.read()
    # The command name may hold spaces and parentheses: split after the last ')'.
    return text[text.rindex(")") + 2:].split()


def cpu_seconds(pid):
    fields = stat_fields(pid)
    return (int(fields[11]) + int(fields[12])) / CLOCK_TICKS


def thread_cpu(pid):
    """Each thread's name and CPU seconds, from the scheduler's own count
    (/proc/PID/task/TID/schedstat, nanoseconds) rather than clock ticks."""
    return {task: (name, ns / 1e9) for task, (name, ns, _) in thread_schedstat(pid).items()}


def thread_schedstat(pid):
    """Each thread's name, nanoseconds on a CPU and times it was run (each
    time it woke and was scheduled), from /proc/PID/task/TID/schedstat."""
    result = {}
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{task}/schedstat") as f:
                on_cpu, _, slices = (int(v) for v in f.read().split())
            with open(f"/proc/{pid}/task/{task}/comm") as f:
                name = f.read().strip()
        except (OSError, ValueError):
            continue
        result[task] = (name, on_cpu, slices)
    return result




def descendants(root):
    children = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            parent = int(stat_fields(entry)[1])
        except (OSError, ValueError, IndexError):
            continue
        children.setdefault(parent, []).append(int(entry))
    found, todo = [], [root]
    while todo:
        pid = todo.pop()
        found.append(pid)
        todo.extend(children.get(pid, []))
    return found


def memory_kib(pid):
    """The smaps_rollup totals of a process, in KiB."""
    totals = {}
    try:
        with open(f"/proc/{pid}/smaps_rollup") as f:
            for line in f:
                parts = line.split()
                if len(parts) == 3 and parts[2] == "kB":
                    totals[parts[0].rstrip(":")] = int(parts[1])
    except OSError:
        pass
    totals["Uss"] = totals.get("Private_Clean", 0) + totals.get("Private_Dirty", 0)
    return totals


def process_name(pid):
    try:
        with open(f"/proc/{pid}/comm") as f:
            return f.read().strip()
    except OSError:
        return "?"


def stop(process, tree):
    """Ends a process started here and whatever it started, by id."""
    try:
        os.killpg(process.pid, signal.SIGTERM)
    except ProcessLookupError:
        pass
    try:
        process.wait(timeout=10)
    except subprocess.TimeoutExpired:
        try:
            os.killpg(process.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        process.wait()
    for pid in tree:
        if pid != process.pid:
            try:
                os.kill(pid, signal.SIGKILL)
            except (ProcessLookupError, PermissionError):
                pass


engine_environment = realworld.engine_environment


# The browsers started by the start-up rounds share one HOME of their own, made
# for the run: Vantreel's persistent profile is then that of a person who has
# started it before (the untimed first run made it), never the developer's.
BENCH_HOME = None


def bench_environment():
    env = engine_environment()
    if BENCH_HOME:
        env["HOME"] = BENCH_HOME
        for key in ("XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"):
            env.pop(key, None)
    return env


# --- 1, 2, 5: start-up and first load, memory, idle ---------------------------

def tree_cpu_seconds(root):
    total = 0.0
    for pid in descendants(root):
        try:
            total += cpu_seconds(pid)
        except (OSError, ValueError, IndexError):
            pass
    return total


def browser_run(command, server, log, memory=True, idle_seconds=None, timeout=90, env=None):
    """Starts a browser and waits for the start page's last image to be asked
    for; then, as asked, measures the process tree's memory 2 s after that and
    the browser process's own CPU time over idle_seconds."""
    server.drain()
    server.seen_before = []
    started = time.monotonic()
    process = subprocess.Popen(command, env=env or bench_environment(), stdin=subprocess.DEVNULL,
                               stdout=log, stderr=log, start_new_session=True)
    tree = [process.pid]
    try:
        image = server.wait_for("/last.png", started + timeout)
        if image is None:
            return {"failed": "the start page's image was never asked for"}
        page = next((t for p, t in server.seen_before if p == "/start.html"), None)
        result = {"image_s": image - started, "page_s": (page - started) if page else None,
                  "cpu_at_image_s": tree_cpu_seconds(process.pid)}
        if memory:
            time.sleep(max(0.0, image + 2.0 - time.monotonic()))
            tree = descendants(process.pid)
            usage = {pid: memory_kib(pid) for pid in tree}
            for key in ("Pss", "Uss", "Pss_Anon", "Rss"):
                result[key.lower() + "_kib"] = sum(m.get(key, 0) for m in usage.values())
            result["pss_browser_kib"] = usage[process.pid].get("Pss", 0)
            result["processes"] = sorted(((process_name(pid), m.get("Pss", 0)) for pid, m in usage.items()),
                                         key=lambda item: -item[1])
        if idle_seconds:
            # The browser process's own CPU time, helpers left out.
            time.sleep(max(0.0, image + 2.0 - time.monotonic()))
            threads_before = thread_cpu(process.pid)
            stats_before = thread_schedstat(process.pid)
            time.sleep(idle_seconds)
            stats_after = thread_schedstat(process.pid)
            threads_after = thread_cpu(process.pid)
            # Threads that ended meanwhile are not counted; those that began are, whole.
            result["idle_cpu_s"] = sum(ns - stats_before.get(tid, (name, 0, 0))[1]
                                       for tid, (name, ns, _) in stats_after.items()) / 1e9
            result["idle_wakeups"] = sum(runs - stats_before.get(tid, (name, 0, 0))[2]
                                         for tid, (name, _, runs) in stats_after.items())
            busy = {}
            for tid, (name, seconds) in threads_after.items():
                spent = seconds - threads_before.get(tid, (name, 0.0))[1]
                if spent > 0:
                    busy[name] = busy.get(name, 0.0) + spent
            result["idle_threads"] = sorted(busy.items(), key=lambda item: -item[1])
        tree = descendants(process.pid)
        return result
    finally:
        stop(process, tree)


def page_run(command, docs, path, expected, log, env, quiet=1.5, timeout=60):
    """Starts a browser on a page of the documentation and waits until it
    has asked for every file of the page in expected, or has asked for
    nothing more for quiet seconds. Returns the seconds from the start to the
    last of those requests, the files asked for, those of expected it never
    asked for, and the process tree's PSS and USS 2 s later."""
    docs.requests.clear()
    started = time.monotonic()
    process = subprocess.Popen(command, env=env, stdin=subprocess.DEVNULL, stdout=log, stderr=log,
                               start_new_session=True)
    tree = [process.pid]
    try:
        deadline = started + timeout
        while time.monotonic() < deadline:
            time.sleep(0.05)
            seen = list(docs.requests)
            paths = {p for p, _ in seen}
            if expected is not None and expected <= paths:
                break
            # A browser may never ask for some file (an image its style rules
            # leave out): the page is done once nothing more is asked for.
            if path in paths and time.monotonic() - seen[-1][1] > quiet:
                break
        seen = list(docs.requests)
        wanted = [t for p, t in seen if (expected is None or p in expected) and p != "/favicon.ico"]
        if path not in {p for p, _ in seen}:
            return {"failed": f"{path} was never asked for"}
        result = {"load_s": max(wanted) - started, "files": sorted({p for p, _ in seen}),
                  "missing": sorted((expected or set()) - {p for p, _ in seen})}
        time.sleep(max(0.0, max(wanted) + 2.0 - time.monotonic()))
        tree = descendants(process.pid)
        usage = [memory_kib(pid) for pid in tree]
        result["pss_kib"] = sum(m.get("Pss", 0) for m in usage)
        result["uss_kib"] = sum(m.get("Uss", 0) for m in usage)
        return result
    finally:
        stop(process, tree)


def startup_benchmark(args, server, page_area, log):
    address = f"http://127.0.0.1:{args.port}/start.html"
    programs = {"Vantreel": [str(args.build / "vantreel")],
                PRIVATE: [str(args.build / "vantreel"), "--private"]}
    with tempfile.TemporaryDirectory(prefix="vantreel-bench-full-store-") as full_home:
        return startup_rounds(args, server, page_area, log, address, programs, full_home)


def startup_rounds(args, server, page_area, log, address, programs, full_home):
    # A person's store: a home of its own whose store bench_store fills; the
    # browser is started through env, which runs it in its own place.
    subprocess.run([str(args.build / "bench" / "bench_store"), "--fill",
                    os.path.join(full_home, ".local", "share", "Vantreel")],
                   env=engine_environment(), stdout=log, stderr=log, check=True)
    programs[FULL_STORE] = ["env", f"HOME={full_home}", str(args.build / "vantreel")]

    # Each run is ended from outside, which the browser takes for a crash: the
    # next start would first offer the windows back. The offer is not what is
    # measured, so the windows it keeps are forgotten before each start.
    def fresh_run(command, *rest, **named):
        for home in (BENCH_HOME, full_home):
            if home:
                Path(home, ".local", "share", "Vantreel", "session.json").unlink(missing_ok=True)
        return browser_run(command, *rest, **named)
    if args.before_build:
        programs[BEFORE] = [str(args.before_build / "vantreel")]
    programs["floor"] = [str(args.build / "bench" / "vantreel_floor"), address, str(page_area[0]), str(page_area[1])]
    # One untimed run each: the first start after a build reads everything from disk.
    for command in programs.values():
        fresh_run(command, server, log, memory=False)
    runs = {name: [] for name in programs}
    for i in range(args.runs):
        for name, command in programs.items():
            result = fresh_run(command, server, log)
            runs[name].append(result)
            print(f"  start-up run {i + 1} {name}: {summarise_run(result)}", flush=True)
    # Idle: the browser measured over args.idle_seconds, the floor beside it.
    idle = {"Vantreel": [], "floor": []}
    for i in range(args.idle_runs):
        for name in idle:
            result = fresh_run(programs[name], server, log, memory=False, idle_seconds=args.idle_seconds)
            idle[name].append(result)
            print(f"  idle run {i + 1} {name}: {result.get('idle_cpu_s', result.get('failed'))}", flush=True)
    # Stalls: separate runs, so that the watch's pings cost the timed ones nothing.
    watched = {name: programs[name] for name in ("Vantreel", "floor")}
    stalls = realworld.startup_stalls(args.build, bench_environment(), watched, server, args.stall_runs, log, fresh_run)
    return runs, idle, stalls


def summarise_run(result):
    if "failed" in result:
        return result["failed"]
    return (f"image at {result['image_s'] * 1000:.0f} ms, CPU {result['cpu_at_image_s']:.2f} s, "
            f"PSS {result['pss_kib'] / 1024:.0f} MiB")


# --- 3: all links on a page ---------------------------------------------------

def links_run(build, links, log, label, watch=False):
    """One process of bench_links; with watch, under the stall watch, adding
    the longest stall while the commands ran."""
    stall = realworld.StallLog(build) if watch else None
    env = stall.environment(engine_environment()) if stall else None
    result = run_json([str(build / "bench" / "bench_links"), str(links), "2"], log, timeout=300, env=env)
    if stall:
        stalls, _, _ = stall.read()
        result["stall_ms"] = max(realworld.longest_stall(stalls, r["start_mono"], r["end_mono"])
                                 for r in result["runs"] if "start_mono" in r)
    print(f"  links ({label}): painted after {result['runs'][0]['painted_ms']:.0f} ms", flush=True)
    return result


def run_json(command, log, timeout, env=None):
    completed = subprocess.run(command, env=env or engine_environment(), stdin=subprocess.DEVNULL,
                               stdout=subprocess.PIPE, stderr=log, timeout=timeout, check=True)
    return json.loads(completed.stdout.decode().strip().splitlines()[-1])


# --- 4: history at scale --------------------------------------------------------

def history_benchmark(build, log, benchmark_filter=None, repetitions=3):
    command = [str(build / "bench" / "bench_history"), "--benchmark_format=json",
               f"--benchmark_repetitions={repetitions}", "--benchmark_enable_random_interleaving=true",
               "--benchmark_report_aggregates_only=true"]
    if benchmark_filter:
        command.append(f"--benchmark_filter={benchmark_filter}")
    completed = subprocess.run(command, env=engine_environment(), stdin=subprocess.DEVNULL,
                               stdout=subprocess.PIPE, stderr=log, timeout=900, check=True)
    report = json.loads(completed.stdout)
    per_navigation = {}
    for entry in report["benchmarks"]:
        if entry.get("aggregate_name") != "median":
            continue
        name = entry["run_name"].split("/")[0]
        held = int(entry["held"])
        scale = {"ns": 1e-3, "us": 1.0, "ms": 1e3, "s": 1e6}[entry["time_unit"]]
        per_navigation[(name, held)] = entry["real_time"] * scale / entry["batch"]
    return per_navigation


# --- 6: speech ----------------------------------------------------------------

def speech_benchmark(build, runs, log):
    env = engine_environment()
    env["ALSA_CONFIG_PATH"] = str(Path(__file__).resolve().parent.parent / "tests" / "data" / "alsa-null.conf")
    results = {"voice": [], "first-sample": []}
    for _ in range(runs):
        for mode in results:
            results[mode].append(run_json([str(build / "bench" / "bench_speech"), mode, "28"], log, 120, env))
    return results


# --- 6b: read aloud ---------------------------------------------------------------

def reading_benchmark(build, runs, log):
    env = engine_environment()
    env["ALSA_CONFIG_PATH"] = str(Path(__file__).resolve().parent.parent / "tests" / "data" / "alsa-null.conf")
    return [run_json([str(build / "bench" / "bench_reading"), "11"], log, 300, env) for _ in range(runs)]


# --- the report -------------------------------------------------------------------

def median(values):
    values = [v for v in values if v is not None]
    return statistics.median(values) if values else float("nan")


def spread(values):
    values = [v for v in values if v is not None]
    return f"{min(values):.3g}–{max(values):.3g}" if values else "–"


def verdict(ok):
    return "**met**" if ok else "**missed**"


def machine_line():
    model = "unknown CPU"
    try:
        with open("/proc/cpuinfo") as f:
            for line in f:
                if line.startswith("model name"):
                    model = line.split(":", 1)[1].strip()
                    break
    except OSError:
        pass
    memory = "?"
    with open("/proc/meminfo") as f:
        for line in f:
            if line.startswith("MemTotal:"):
                memory = f"{int(line.split()[1]) / 1024 / 1024:.1f} GiB"
    load = os.getloadavg()
    return (f"{os.cpu_count()} CPUs (nproc), {model}, {memory} memory, Linux {platform.release()}; "
            f"load average at the end {load[0]:.2f} {load[1]:.2f} {load[2]:.2f}")


def paired_ratio(runs, name, other, key):
    """The median of each round's ratio: rounds ran side by side, so each
    ratio is taken under the same load."""
    return median([a.get(key) / b.get(key) for a, b in zip(runs[name], runs[other])
                   if a.get(key) and b.get(key)])


def format_us(value):
    if value != value:
        return "–"
    if value >= 1000:
        return f"{value / 1000:.2f} ms"
    return f"{value:.2f} µs"


def write_report(args, data, out):
    lines = []
    add = lines.append
    now = datetime.datetime.now().astimezone()
    startup, idle = data["startup"], data["idle"]
    earlier = data.get("before")
    before_name = BEFORE if BEFORE in startup else None

    def values(name, key, runs=startup):
        return [r.get(key) for r in runs[name] if key in r]

    def med(name, key, runs=startup):
        return median(values(name, key, runs))

    add("# Vantreel benchmark results")
    add("")
    add(getattr(args, "measured", None) or f"Measured {now:%Y-%m-%d %H:%M %Z} on: {machine_line()}.")
    add("")
    add("Rerun from the repository root with `bash bench/run.sh`: it builds in Release (`build-bench/`), runs "
        "every benchmark and writes this file again. The whole command took @TOTAL@; the Release build "
        f"{args.build_seconds:.0f} s of it"
        + (f", the tree measured as before {args.before_build_seconds:.0f} s" if args.before_build_seconds else "")
        + ". What the figures led to, and why, is written up by hand in [FINDINGS.md](FINDINGS.md).")
    add("")
    add("The machine is shared with other builds and noisy: absolute times mean little. Whatever is compared "
        "ran side by side, interleaved (A B A B ...), and the ratios are what to read.")
    add("")

    # Figures for the summary: each round's own ratio, then their median (the
    # rounds ran side by side, so each ratio is taken under one load).
    start_ratio = paired_ratio(startup, "Vantreel", "floor", "image_s")
    start_of_medians = med("Vantreel", "image_s") / med("floor", "image_s")
    pss_ratio = paired_ratio(startup, "Vantreel", "floor", "pss_kib")
    pss_of_medians = med("Vantreel", "pss_kib") / med("floor", "pss_kib")
    links = data["links"]
    first_painted = [r["runs"][0]["painted_ms"] for r in links]
    again_painted = [r["runs"][1]["painted_ms"] for r in links if len(r["runs"]) > 1]
    list_heap = median([r["list_heap"] for r in links])
    history = data["history"]

    def nav(name, held, source=history):
        return source.get((name, held), float("nan"))

    def ratio(name, source=history):
        return nav(name, 100000, source) / nav(name, 1000, source)

    speech = data["speech"]
    warm_synth = [t for r in speech["voice"] for t in r["synthesize_ms"]]
    cold_synth = [r["cold_synthesize_ms"] for r in speech["voice"]]
    device = [t for r in speech["voice"] for t in r.get("device_setup_ms", [])[1:]]
    device_cold = [r["device_setup_ms"][0] for r in speech["voice"] if r.get("device_setup_ms")]
    warm_first = [t for r in speech["first-sample"] for t in r["first_sample_ms"]]
    cold_first = [r["cold_first_sample_ms"] for r in speech["first-sample"]]
    speak_warm = median(warm_synth) + median(device)
    speak_cold = median(cold_synth) + median(device_cold)
    idle_v = values("Vantreel", "idle_cpu_s", idle)
    idle_f = values("floor", "idle_cpu_s", idle)

    write_goals(add, args, data)

    # 1 and 2.
    names = list(startup)
    add("## 1. Start-up and first load, against the floor")
    add("")
    add("From process start (the driver's `time.monotonic()` just before spawning) to the loopback server, a "
        "thread of the driver on the same clock, seeing the request for the last element of the start page: "
        f"an image after {args.page_links} links. Vantreel is built with "
        f"`VANTREEL_START_PAGE=http://127.0.0.1:{args.port}/start.html`; the floor (`bench/FloorBrowser.cpp`: one "
        "`QWebEngineView` in a window, loading one address, nothing else) is given the same address and a view the "
        f"size of Vantreel's page area ({data['page_area'][0]}×{data['page_area'][1]}). One untimed run of each, then "
        f"{args.runs} rounds, each running " + "; ".join(names) + " in turn. *Paired*: the median of the rounds' own "
        "ratios, the figure to read, since the load on the machine drifts between rounds far more than within one. "
        "*CPU*: user + system time of the whole process tree when the image was requested.")
    add("")
    add("| | image requested, median | range | ratio to the floor, paired | ratio of the medians | page requested | CPU by then |")
    add("|---|---|---|---|---|---|---|")
    for name in names:
        add(f"| {name} | {med(name, 'image_s') * 1000:.0f} ms | "
            f"{spread([v * 1000 for v in values(name, 'image_s')])} ms | "
            f"**{paired_ratio(startup, name, 'floor', 'image_s'):.3f}×** | "
            f"{med(name, 'image_s') / med('floor', 'image_s'):.3f}× | {med(name, 'page_s') * 1000:.0f} ms | "
            f"{med(name, 'cpu_at_image_s'):.2f} s |")
    add("")
    failures = [r["failed"] for v in startup.values() for r in v if "failed" in r]
    if failures:
        add(f"Failed runs: {len(failures)} ({failures[0]}).")
        add("")
    add("## 2. Memory")
    add("")
    add("Sum of `Pss` from `/proc/PID/smaps_rollup` over the browser and all its descendants (the "
        "QtWebEngineProcess helpers), 2 s after the image request, in the same runs. PSS divides each shared "
        "page among every process on the machine that maps it, so it moves with whatever else runs Qt "
        "WebEngine at the time; the private memory (USS: `Private_Clean` + `Private_Dirty`) and `Pss_Anon` sums "
        "do not, and are given beside it.")
    add("")
    add("| | PSS, whole tree, median | range | ratio, paired | USS, whole tree | ratio, paired | Pss_Anon, whole tree | ratio, paired | PSS, browser process |")
    add("|---|---|---|---|---|---|---|---|---|")
    for name in names:
        add(f"| {name} | {med(name, 'pss_kib') / 1024:.1f} MiB | {spread([v / 1024 for v in values(name, 'pss_kib')])} MiB | "
            f"**{paired_ratio(startup, name, 'floor', 'pss_kib'):.3f}×** | {med(name, 'uss_kib') / 1024:.1f} MiB | "
            f"{paired_ratio(startup, name, 'floor', 'uss_kib'):.3f}× | {med(name, 'pss_anon_kib') / 1024:.1f} MiB | "
            f"{paired_ratio(startup, name, 'floor', 'pss_anon_kib'):.3f}× | {med(name, 'pss_browser_kib') / 1024:.1f} MiB |")
    add("")
    sample = next((r for r in startup["Vantreel"] if "processes" in r), None)
    if sample:
        add("One Vantreel run's tree (PSS): " + ", ".join(f"{n} {kib / 1024:.0f} MiB" for n, kib in sample["processes"]) + ".")
        add("")

    # 5.
    add("## 5. Idle")
    add("")
    add(f"CPU time of the browser process alone (helpers left out), the scheduler's own count in nanoseconds "
        f"summed over its threads (`/proc/PID/task/TID/schedstat`), over {args.idle_seconds:.0f} s starting 2 s "
        f"after the start page's image was requested, no input; {args.idle_runs} runs of each, interleaved. "
        "*Wake-ups*: the times its threads were put on a CPU over that time.")
    add("")
    add("| | CPU, median | range | wake-ups, median |")
    add("|---|---|---|---|")
    for name, values in (("Vantreel", idle_v), ("floor", idle_f)):
        wakeups = [r["idle_wakeups"] for r in idle[name] if "idle_wakeups" in r]
        add(f"| {name} | {median(values) * 1000:.1f} ms | {spread([v * 1000 for v in values])} ms | "
            f"{median(wakeups) if wakeups else '–'} |")
    add("")
    busiest = {}
    for r in idle["Vantreel"]:
        for name, seconds in r.get("idle_threads", []):
            busiest[name] = busiest.get(name, 0.0) + seconds
    if busiest:
        add("Vantreel's threads that ran at all while idle, over all runs (each thread's own ticks, rounded apart "
            "from the process's): "
            + ", ".join(f"{n} {t:.2f} s" for n, t in sorted(busiest.items(), key=lambda item: -item[1])[:6]) + ".")
    else:
        add("No thread of Vantreel's process used a measurable tick while idle.")
    add("")

    # 3.
    add(f"## 3. All links on a page of {args.links:,} links")
    add("")
    add("`bench/bench_links.cpp`: `TMainForm` with the real `WebEngineAdapter`, a silent voice, fixed connection "
        f"and system services, showing a generated local page of {args.links:,} links "
        f"({links[0]['page_bytes'] / 1e6:.1f} MB). The `AlllinksonPage1` action is triggered and the clock stops once "
        "`ListBoxLinks` holds every link and its viewport has painted. One process per run, "
        f"{len(links)} runs; in each the command runs twice: first as a person would meet it, then again (the "
        "window then empties the full list first). The page answers in parts, the first of 2,000 links; the "
        "window lists each as it comes. Phases from the command, medians:")
    add("")
    add("| run | first part answered | list emptied | first rows painted | last rows added | paint begins | painted |")
    add("|---|---|---|---|---|---|---|")
    phase_keys = ("answered_ms", "emptied_ms", "first_rows_painted_ms", "rows_ms", "paint_begins_ms", "painted_ms")
    for index, label in ((0, "first"), (1, "again")):
        phases = [[r["runs"][index][key] for r in links if len(r["runs"]) > index] for key in phase_keys]
        add(f"| {label} | " + " | ".join(f"{median(p):.0f} ms" for p in phases) + " |")
    add("")
    engine_only = [e["ms"] for r in links for e in r["engine_runs"]]
    add(f"The engine alone, `collectLinks` to its last part with nothing behind it (after the runs above): "
        f"{median(engine_only):.0f} ms. "
        f"Loading the page took {median([r['load_ms'] for r in links]) / 1000:.1f} s (not timed).")
    add("")
    add(f"Memory: the filled list holds **{list_heap / 1e6:.1f} MB** of heap ({list_heap / args.links:.0f} bytes a "
        "link): the `mallinfo2()` bytes in use that the process gets back when the list is emptied. The resident set "
        f"grew by {median([r['runs'][0]['rss_delta'] for r in links]) / 1e6:.0f} MB over the first fill, the answer's "
        "passing copies included.")
    add("")

    # 4.
    add("## 4. History at scale")
    add("")
    add("`bench/bench_history.cpp`, Google Benchmark, medians of 3 repetitions run in random order. A navigation is "
        "what the window does when the engine reports an address the user asked for: `VisitHistory::record`, then "
        "`AddressList::promote`. 1,000, 10,000 or 100,000 distinct addresses are held in both beforehand. *New*: an "
        "address not seen before (the list gains a row). *Revisit*: a held address picked at random among the last "
        "100 or among all of them (the list moves it to the top). *Window*: the same reports sent through "
        "`TMainForm`'s own `BeforeNavigate2` handler, with an engine that loads nothing, where the address box's "
        "`QComboBox` and its completer show the list.")
    add("")
    add("| per navigation | 1,000 | 10,000 | 100,000 | 100,000 / 1,000 |")
    add("|---|---|---|---|---|")
    rows = (("NewAddresses<DataPath>", "new address"),
            ("RecentAddresses<DataPath>", "revisit among the last 100"),
            ("AnyAddresses<DataPath>", "revisit of any held address"),
            ("AnyAddresses<ReadOnly>", "only reading (case-folding) that address, for scale"),
            ("NewAddresses<Window>", "window: new address"),
            ("AnyAddresses<Window>", "window: revisit of any held address"),
            ("NewAddresses<WindowPrefixCleared>", "window: new address, completion prefix emptied first\*"),
            ("AnyAddresses<WindowPrefixCleared>", "window: revisit, completion prefix emptied first\*"))
    for name, label in rows:
        row = [nav(name, held) for held in (1000, 10000, 100000)]
        add(f"| {label} | " + " | ".join(format_us(v) for v in row) + f" | **{row[2] / row[0]:.2f}×** |")
    add("")
    add("\* the completer's prefix emptied from outside the window before each navigation "
        "(`QCompleter::setCompletionPrefix(QString())`), as the window itself does since commit 0eda048: these "
        "rows should read as the two above.")
    add("")

    # 6.
    add("## 6. Speech latency")
    add("")
    add(f"`bench/bench_speech.cpp`: the phrases the program says, 28 timed after 3 warm-up calls, in "
        f"{len(speech['voice'])} processes for each mode, ALSA on the null device. `SpeakPhrase` synthesises the "
        "whole phrase into memory, then opens the device and plays it, so its first sample reaches the device once "
        "`synthesize()` has returned and the device is set up. *Cold*: the first call in a process, which starts "
        "the synthesiser and loads the voice.")
    add("")
    add("| | warm, median | range | cold, median |")
    add("|---|---|---|---|")
    add(f"| `EspeakVoice::synthesize` returns | {median(warm_synth):.2f} ms | {spread(warm_synth)} ms | {median(cold_synth):.1f} ms |")
    add(f"| the device opened and set up (`PlayOnDefaultDevice` with one sample) | {median(device):.2f} ms | "
        f"{spread(device)} ms | {median(device_cold):.1f} ms |")
    add(f"| **`SpeakPhrase` to its first sample at the device** (the two together) | **{speak_warm:.2f} ms** | | **{speak_cold:.1f} ms** |")
    add(f"| the synthesiser's first sample (the same calls timed in espeak-ng's callback) | {median(warm_first):.2f} ms | "
        f"{spread(warm_first)} ms | {median(cold_first):.1f} ms |")
    add("")
    audio = [a for r in speech["voice"] for a in r["audio_ms"]]
    add(f"The phrases last {min(audio) / 1000:.1f}–{max(audio) / 1000:.1f} s; synthesis runs about "
        f"{median(audio) / median(warm_synth):.0f} times faster than they play.")
    add("")

    reading = data.get("reading")
    if reading:
        reading_cold = [r["first_sample_ms"][0] for r in reading]
        reading_warm = [t for r in reading for t in r["first_sample_ms"][1:]]
        reading_cold_text = [r["text_ready_ms"][0] for r in reading]
        reading_warm_text = [t for r in reading for t in r["text_ready_ms"][1:]]
        add("## 6b. Read Aloud latency (goal: 300 ms or less)")
        add("")
        add(f"`bench/bench_reading.cpp`: Read Aloud with nothing selected on a page of 10,000 words "
            f"({reading[0]['sentences']} sentences), in {len(reading)} processes of 11 runs each, ALSA on the null "
            "device: the page's main text found by Readability in the page's isolated world, split into sentences, "
            "the first sentence synthesised and its first 20 ms piece handed to the device. *Cold*: the first run "
            "in a process.")
        add("")
        add("| | warm, median | range | cold, median |")
        add("|---|---|---|---|")
        add(f"| the text found and split (first sentence current) | {median(reading_warm_text):.0f} ms | "
            f"{spread(reading_warm_text)} ms | {median(reading_cold_text):.0f} ms |")
        add(f"| **the command to its first sample at the device** | **{median(reading_warm):.0f} ms** | "
            f"{spread(reading_warm)} ms | **{median(reading_cold):.0f} ms** |")
        add("")

    write_new_sections(add, args, data)
    if earlier:
        write_before_section(add, args, data)
    out.write_text("\n".join(lines).replace("@TOTAL@", args.total_seconds_placeholder))



# --- this round's goals ----------------------------------------------------------

def ratio_text(value, goal):
    return f"**{value:.3f}×** | ≤ {goal:.2f}× | {verdict(value <= goal)}"


def write_goals(add, args, data):
    """The summary: each goal of this round, where it stands, and the figures
    of earlier rounds that still hold."""
    startup = data["startup"]
    names = [n for n in ("Vantreel", PRIVATE) if n in startup]

    def med(name, key):
        return median([r.get(key) for r in startup[name] if key in r])

    before = BEFORE in startup
    add("## Summary")
    add("")
    add("| # | What | As built | Goal | Verdict | "
        + (f"Before this round's changes (commit {args.before_commit})" if before else "Before") + " |")
    add("|---|---|---|---|---|---|")
    for name in names:
        ratio = paired_ratio(startup, name, "floor", "image_s")
        was = f"{paired_ratio(startup, BEFORE, 'floor', 'image_s'):.3f}×" if before and name == "Vantreel" else "–"
        add(f"| 1 | Start-up to the start page's last image requested, {name} / floor, median of the paired rounds "
            f"({med(name, 'image_s') * 1000:.0f} / {med('floor', 'image_s') * 1000:.0f} ms) | {ratio_text(ratio, 1.00)} | {was} |")
    if FULL_STORE in startup:
        ratio = paired_ratio(startup, FULL_STORE, "Vantreel", "image_s")
        add(f"| 1 | Start-up with 100,000 visits and 5,000 favorites in the store / with an empty one, median of the "
            f"paired rounds ({med(FULL_STORE, 'image_s') * 1000:.0f} / {med('Vantreel', 'image_s') * 1000:.0f} ms) | "
            f"{ratio_text(ratio, 1.02)} | – |")
    for name in names:
        for key, label in (("pss_kib", "PSS"), ("uss_kib", "USS")):
            ratio = paired_ratio(startup, name, "floor", key)
            was = f"{paired_ratio(startup, BEFORE, 'floor', key):.3f}×" if before and name == "Vantreel" else "–"
            add(f"| 2 | {label} of the process tree 2 s after that load, {name} / floor "
                f"({med(name, key) / 1024:.1f} / {med('floor', key) / 1024:.1f} MiB) | {ratio_text(ratio, 1.02)} | {was} |")
    idle = data.get("idle")
    if idle and all(name in idle for name in ("Vantreel", "floor")):
        mine = median([r["idle_cpu_s"] for r in idle["Vantreel"]])
        floor = median([r["idle_cpu_s"] for r in idle["floor"]])
        add(f"| 5 | CPU of the browser process over {args.idle_seconds:.0f} s idle with the start page shown, Vantreel / "
            f"floor (scheduler's count) | **{mine * 1000:.1f} / {floor * 1000:.1f} ms** | ≤ floor's | "
            f"{verdict(mine <= floor)} | – |")
    peers = data.get("peers")
    if peers:
        cells = []
        for name in peers:
            if name == "floor":
                continue
            cells.append(f"{name} {paired_ratio(peers, name, 'floor', 'image_s'):.2f}× / "
                         f"{paired_ratio(peers, name, 'floor', 'pss_kib'):.2f}×")
        add("| 3 | Beside the peers, on a virtual display: start-up / PSS as ratios to the floor | "
            + "; ".join(cells) + " | in the table | shown (see 3) | – |")
    else:
        add("| 3 | Beside the peers (falkon, surf, epiphany, qutebrowser) | not run: `bench/run.sh --peers` | in the table | – | – |")
    pages = data.get("pages", {})
    for page, runs in pages.items():
        ratio = realworld.paired(runs["window"], runs["floor"], realworld.load_ms)
        add(f"| 4 | `{page}` (Python documentation, loopback): load to finished, window / floor, paired "
            f"({median([realworld.load_ms(r) for r in runs['window']]):.0f} / "
            f"{median([realworld.load_ms(r) for r in runs['floor']]):.0f} ms) | {ratio_text(ratio, 1.02)} | – |")
    if data.get("links_pages"):
        for line in links_pages.summary(data["links_pages"]):
            add(line)
    links = data["links"]
    first = median([r["runs"][0]["painted_ms"] for r in links])
    was = "–"
    if data.get("before", {}).get("links"):
        was = f"{median([r['runs'][0]['painted_ms'] for r in data['before']['links']]):.0f} ms"
    first_rows = median([r["runs"][0].get("first_rows_painted_ms") for r in links])
    add(f"| 4 | All links on the generated page of {args.links:,} links: command to the whole list painted, first "
        f"time (its first rows painted after {first_rows:.0f} ms) | **{first:.0f} ms** | ≤ 500 ms | "
        f"{verdict(first <= 500)} | {was} |")
    if data.get("soak"):
        for line in soak.summary(data["soak"]):
            add(line)
    else:
        add("| 5 | Soak: resident growth from navigation 200 to 2,000, Vantreel minus floor | not run | ≤ 2 MiB | – | – |")
    stalls = stall_figures(data)
    for label, (value, floor, goal) in stalls.items():
        floor_text = f" (floor {floor:.0f} ms)" if floor is not None else ""
        add(f"| 6 | Longest GUI-thread stall, {label}{floor_text} | **{value:.0f} ms** | ≤ {goal} ms | "
            f"{verdict(value <= goal)} | – |")
    newwindow = data.get("newwindow")
    if newwindow:
        ratio = realworld.paired(newwindow["window"], newwindow["floor"], lambda r: median([w["ms"] for w in r["windows"]]))
        cost = median([w["pss_cost_kib"] for r in newwindow["window"] for w in r["windows"]]) / 1024
        floor_cost = median([w["pss_cost_kib"] for r in newwindow["floor"] for w in r["windows"]]) / 1024
        add(f"| 7 | A second window: click on a `target=_blank` link to its page loaded, window / floor, paired "
            f"({median([w['ms'] for r in newwindow['window'] for w in r['windows']]):.0f} / "
            f"{median([w['ms'] for r in newwindow['floor'] for w in r['windows']]):.0f} ms); its PSS cost "
            f"{cost:.1f} MiB (floor {floor_cost:.1f} MiB) | {ratio_text(ratio, 1.10)} | – |")
    add("")
    idle = data.get("idle")
    idle_text = ""
    if idle:
        idle_text = (f"; {median([r['idle_cpu_s'] for r in idle['Vantreel']]) * 1000:.1f} ms of CPU over "
                     f"{args.idle_seconds:.0f} s idle (floor {median([r['idle_cpu_s'] for r in idle['floor']]) * 1000:.1f} ms)")
    add("Still held from earlier rounds (details below): history and address list cost per navigation at 100,000 "
        f"addresses at most 2× that at 1,000{idle_text}; `SpeakPhrase` to its first sample far under 100 ms.")
    add("")


def stall_figures(data):
    """label: (Vantreel's longest stall, the floor's or None, the goal), in ms."""
    figures = {}
    startup = data.get("startup_stalls")
    if startup:
        figures["start-up, once the window is on screen, to the start page's image"] = (
            max(r["stall_after_shown_ms"] or 0 for r in startup["Vantreel"]),
            max(r["stall_after_shown_ms"] or 0 for r in startup["floor"]), 100)
    if data.get("soak_stall_ms") is not None:
        figures["over the soak"] = (data["soak_stall_ms"], data.get("soak_floor_stall_ms"), 100)
    stalled = [r["stall_ms"] for r in data["links"] if "stall_ms" in r]
    if stalled:
        figures[f"\"All links on Page...\" on the generated page of {data['links'][0]['links']:,} links"] = (
            max(stalled), None, 50)
    newwindow = data.get("newwindow")
    if newwindow:
        figures["opening a second window"] = (max(r["stall_ms"] for r in newwindow["window"]),
                                              max(r["stall_ms"] for r in newwindow["floor"]), 100)
    return figures


def write_new_sections(add, args, data):
    startup_stalls = data.get("startup_stalls")
    if startup_stalls:
        add("## GUI-thread stalls")
        add("")
        add("`bench/StallWatch.cpp`, preloaded into the program under test (`LD_PRELOAD`), pings the GUI thread "
            "every 5 ms from a thread of its own and logs each ping that waited 20 ms or more: how long the "
            "window could not have answered a key or a paint, to within 5 ms. The same watch runs in the floor. "
            "At start-up the engine's own set-up (Qt WebEngine's context, before the event loop first runs) is one "
            "long stall in every Qt WebEngine program, before any window is on screen; the goal is read from the "
            "moment the first window is exposed.")
        add("")
        add("| | longest stall from process start to the image request, median of runs | worst | once a window is on screen, worst |")
        add("|---|---|---|---|")
        for name, runs in startup_stalls.items():
            add(f"| {name} | {median([r['stall_ms'] for r in runs]):.0f} ms | {max(r['stall_ms'] for r in runs):.0f} ms | "
                f"{max(r['stall_after_shown_ms'] or 0 for r in runs):.0f} ms |")
        add("")
    pages = data.get("pages")
    if pages:
        add("## Real pages: the Python documentation")
        add("")
        add("Debian's `python3.11-doc` served on loopback by the driver, nothing cached (`Cache-Control: no-store`). "
            "`bench/bench_pages.cpp load`: one process per run, the window (`BrowserWindows` with a private "
            "`EngineProfile`, the address typed into the box and Enter) or the floor (one `QWebEngineView`, `load()`), "
            "interleaved; each process loads the page several times, from the command to `loadFinished`. "
            "*First*: the first load in a process.")
        add("")
        add("| page | | load, median | first load, median | ratio to the floor, paired (all loads) | ratio, first loads |")
        add("|---|---|---|---|---|---|")
        for page, runs in pages.items():
            for who in ("window", "floor"):
                add(f"| `{page}` | {who} | {median([realworld.load_ms(r) for r in runs[who]]):.0f} ms | "
                    f"{median([realworld.load_ms(r, True) for r in runs[who]]):.0f} ms | "
                    f"{realworld.paired(runs[who], runs['floor'], realworld.load_ms):.3f}× | "
                    f"{realworld.paired(runs[who], runs['floor'], lambda r: realworld.load_ms(r, True)):.3f}× |")
        add("")
    if data.get("links_pages"):
        for line in links_pages.report(data["links_pages"]):
            add(line)
        add("")
    newwindow = data.get("newwindow")
    if newwindow:
        add("## A second window")
        add("")
        add("`bench/bench_pages.cpp newwindow`: a page whose top is a link with `target=_blank` to "
            f"`{realworld.ORDINARY_PAGE}`; the link is clicked with the mouse (`QTest::mouseClick` on the page), "
            "and the clock stops when the new window's page has finished loading. The window opens it as the "
            "program does (`BrowserWindows`, a new `TMainForm`); the floor opens one more bare view from "
            "`createWindow`. Memory: PSS of the whole process tree 2 s after the load, less just before the click. "
            "The new window is closed after each round; one process per run, interleaved.")
        add("")
        add("| | click to page loaded, median | first window of a process, median | PSS cost, median |")
        add("|---|---|---|---|")
        for who, runs in newwindow.items():
            add(f"| {who} | {median([w['ms'] for r in runs for w in r['windows']]):.0f} ms | "
                f"{median([r['windows'][0]['ms'] for r in runs]):.0f} ms | "
                f"{median([w['pss_cost_kib'] for r in runs for w in r['windows']]) / 1024:.1f} MiB |")
        add("")
    if data.get("soak"):
        for line in soak.report(data["soak"]):
            add(line)
        add("")
    peers = data.get("peers")
    if peers:
        add("## 3. Beside the peers")
        add("")
        add("`bench/run.sh --peers` installs Debian's `falkon` (Qt WebEngine, Qt 5), `surf` (WebKitGTK), `epiphany-browser` "
            "(WebKitGTK, in a session bus of its own, which it needs) and `qutebrowser` (Qt WebEngine, Qt 5) and runs "
            "them in the same interleaved rounds as Vantreel and the floor, on the same start page, each in an empty "
            "temporary HOME. surf and epiphany need X, so these rounds run every browser on one Xvfb display. Same measures as 1 "
            "and 2: to the start page's last image requested, PSS and USS of the process tree 2 s later.")
        add("")
        add("| | image requested, median | ratio to the floor, paired | PSS, median | ratio, paired | USS, median | ratio, paired |")
        add("|---|---|---|---|---|---|---|")
        for name, runs in peers.items():
            ok = [r for r in runs if "failed" not in r]
            if not ok:
                add(f"| {name} | failed: {runs[0]['failed']} | | | | | |")
                continue
            add(f"| {name} | {median([r['image_s'] for r in ok]) * 1000:.0f} ms | "
                f"{paired_ratio(peers, name, 'floor', 'image_s'):.3f}× | {median([r['pss_kib'] for r in ok]) / 1024:.0f} MiB | "
                f"{paired_ratio(peers, name, 'floor', 'pss_kib'):.3f}× | {median([r['uss_kib'] for r in ok]) / 1024:.0f} MiB | "
                f"{paired_ratio(peers, name, 'floor', 'uss_kib'):.3f}× |")
        add("")
    for path, page in data.get("peer_pages", {}).items():
        runs = page["runs"]
        add(f"The same browsers started on the documentation's `{path}` (served on loopback, nothing cached), "
            f"{len(runs['floor'])} interleaved rounds: from the start to the last of the page's "
            f"{len(page['files'])} files asked for (the files the floor asked for, favicon left out), and the "
            "process tree's PSS 2 s later.")
        add("")
        add("| | last file asked for, median | ratio to the floor, paired | PSS, median | ratio, paired | files never asked for |")
        add("|---|---|---|---|---|---|")
        for name, done in runs.items():
            ok = [r for r in done if "failed" not in r]
            if not ok:
                add(f"| {name} | failed: {done[0]['failed']} | | | | |")
                continue
            add(f"| {name} | {median([r['load_s'] for r in ok]) * 1000:.0f} ms | "
                f"{paired_ratio(runs, name, 'floor', 'load_s'):.3f}× | {median([r['pss_kib'] for r in ok]) / 1024:.0f} MiB | "
                f"{paired_ratio(runs, name, 'floor', 'pss_kib'):.3f}× | "
                f"{', '.join(sorted({m for r in ok for m in r.get('missing', [])})) or 'none'} |")
        add("")

def write_before_section(add, args, data):
    startup = data["startup"]
    before = {"name": BEFORE, "links": data["before"].get("links"), "history": data["before"].get("history")}
    after = {"name": "Vantreel", "links": data["links"], "history": data["history"]}
    labels = (f"before (commit {args.before_commit})", "as built")
    add("## Before and after this round's changes")
    add("")
    add(f"*Before*: commit {args.change}, the tree before this round's changes. `bench/run.sh` takes it out of "
        "the repository's history (`VANTREEL_BENCH_BEFORE` names another), gives it the benchmarks of the tree as "
        "it stands, builds it in Release and runs the benchmarks the changes touch against it, interleaved with "
        "the tree as it stands.")
    add("")
    add(f"| | {labels[0]} | {labels[1]} | after / before |")
    add("|---|---|---|---|")
    if BEFORE in startup:
        for key, label, scale, unit in (("image_s", "start-up to the image request", 1000, "ms"),
                                        ("cpu_at_image_s", "CPU of the tree by then", 1000, "ms"),
                                        ("pss_kib", "PSS of the tree", 1 / 1024, "MiB")):
            b = median([r.get(key) for r in startup[before["name"]]])
            a = median([r.get(key) for r in startup[after["name"]]])
            add(f"| {label}, median; paired ratio to the floor | {b * scale:.0f} {unit}; "
                f"{paired_ratio(startup, before['name'], 'floor', key):.3f}× | {a * scale:.0f} {unit}; "
                f"**{paired_ratio(startup, after['name'], 'floor', key):.3f}×** | "
                f"{paired_ratio(startup, after['name'], before['name'], key):.3f}× |")
    if before["links"] and after["links"]:
        # The runs alternated, so each pair ran under one load: the ratio is
        # the median of the pairs' own ratios.
        def pairs(pick):
            return median([pick(a) / pick(b) for a, b in zip(after["links"], before["links"])])
        for index, label in ((0, "all links, first time"), (1, "all links, again")):
            b = median([r["runs"][index]["painted_ms"] for r in before["links"]])
            a = median([r["runs"][index]["painted_ms"] for r in after["links"]])
            add(f"| {label}, median | {b:.0f} ms | **{a:.0f} ms** | "
                f"{pairs(lambda r: r['runs'][index]['painted_ms']):.2f}× (paired) |")
        b = median([r["engine_runs"][0]["ms"] for r in before["links"]])
        a = median([r["engine_runs"][0]["ms"] for r in after["links"]])
        add(f"| all links, the engine's answer alone, median | {b:.0f} ms | {a:.0f} ms | "
            f"{pairs(lambda r: r['engine_runs'][0]['ms']):.2f}× (paired) |")
    if before["history"] and after["history"]:
        nan = float("nan")
        for name, label in (("NewAddresses<Window>", "window handler, new address"),
                            ("AnyAddresses<Window>", "window handler, revisit")):
            for held in (1000, 100000):
                b = before["history"].get((name, held), nan)
                a = after["history"].get((name, held), nan)
                add(f"| {label}, {held:,} held | {format_us(b)} | **{format_us(a)}** | {a / b:.2f}× |")
            b = before["history"].get((name, 100000), nan) / before["history"].get((name, 1000), nan)
            a = after["history"].get((name, 100000), nan) / after["history"].get((name, 1000), nan)
            add(f"| {label}: 100,000 / 1,000 | {b:.2f}× | **{a:.2f}×** | |")
    add("")


def history_to_json(history):
    return {f"{name}/{held}": cost for (name, held), cost in history.items()}


def history_from_json(saved):
    return {(key.rsplit("/", 1)[0], int(key.rsplit("/", 1)[1])): cost for key, cost in saved.items()}


def report_from(path, args):
    """Writes the report again from a run's saved figures."""
    data = json.loads(Path(path).read_text())
    for key, value in data.pop("args").items():
        setattr(args, key, value)
    data["history"] = history_from_json(data["history"])
    if "before" in data:
        data["before"]["history"] = history_from_json(data["before"].get("history", {}))
    write_report(args, data, args.out)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", type=Path)
    parser.add_argument("--before-build", type=Path, help="build of the tree before the change")
    parser.add_argument("--before-commit", default="", help="that tree's commit")
    parser.add_argument("--change", default="", help="the change's commit and subject")
    parser.add_argument("--port", type=int)
    parser.add_argument("--out", type=Path, required=True)
    parser.add_argument("--build-seconds", type=float, default=0)
    parser.add_argument("--before-build-seconds", type=float, default=0)
    parser.add_argument("--runs", type=int, default=11)
    parser.add_argument("--idle-seconds", type=float, default=10)
    parser.add_argument("--idle-runs", type=int, default=3)
    parser.add_argument("--links", type=int, default=100000)
    parser.add_argument("--links-runs", type=int, default=5)
    parser.add_argument("--page-links", type=int, default=300)
    parser.add_argument("--stall-runs", type=int, default=3)
    parser.add_argument("--peers", action="store_true", help="also install and measure falkon, surf, epiphany and qutebrowser")
    parser.add_argument("--peer-runs", type=int, default=5)
    parser.add_argument("--page-rounds", type=int, default=3)
    parser.add_argument("--page-loads", type=int, default=4)
    parser.add_argument("--soak-navigations", type=int, default=2000)
    parser.add_argument("--soak-rounds", type=int, default=2)
    parser.add_argument("--log", type=Path)
    parser.add_argument("--report-from", type=Path, help="rewrite the report from a run's bench-results.json")
    parser.add_argument("--total", default="@TOTAL@")
    args = parser.parse_args()
    args.total_seconds_placeholder = args.total
    if args.report_from:
        report_from(args.report_from, args)
        return

    global BENCH_HOME
    home = tempfile.TemporaryDirectory(prefix="vantreel-bench-home-")
    BENCH_HOME = home.name
    settings = (args.build / "generated" / "BuildSettings.h").read_text()
    expected = f"http://127.0.0.1:{args.port}/start.html"
    if expected not in settings:
        raise SystemExit(f"{args.build} was not built with the start page {expected}")

    data = {}
    with open(args.log, "ab") as log:
        print("3. All links on a page", flush=True)
        data["links"] = []
        before_links = []
        for i in range(args.links_runs):
            # The last run is watched for stalls; the watch's pings cost the others nothing.
            data["links"].append(links_run(args.build, args.links, log, f"run {i + 1}, as built",
                                           watch=i == args.links_runs - 1))
            if args.before_build:
                before_links.append(links_run(args.before_build, args.links, log, f"run {i + 1}, before the change"))
        data["page_area"] = data["links"][0]["page_area"]

        print("1, 2, 5. Start-up, memory and idle, against the floor", flush=True)
        server = LoopbackServer(args.port, args.page_links)
        try:
            data["startup"], data["idle"], data["startup_stalls"] = startup_benchmark(
                args, server, data["page_area"], log)
            if args.peers:
                print("3. Beside the peers", flush=True)
                realworld.install_peers(log)
                address = f"http://127.0.0.1:{args.port}/start.html"
                commands = {"floor": [str(args.build / "bench" / "vantreel_floor"), address,
                                      str(data["page_area"][0]), str(data["page_area"][1])],
                            "Vantreel": [str(args.build / "vantreel"), "--private"]}
                commands.update(realworld.peer_commands(address))
                data["peers"] = realworld.peers_benchmark(commands, engine_environment(), server, args.peer_runs,
                                                          log, browser_run)
        finally:
            server.close()

        print("4, 7. Real pages and a second window, against the floor", flush=True)
        docs = realworld.DocsServer()
        try:
            data["pages"] = realworld.pages_benchmark(args.build, engine_environment(), docs, args.page_rounds,
                                                      args.page_loads, log)
            data["newwindow"] = realworld.newwindow_benchmark(args.build, engine_environment(), docs,
                                                              args.page_rounds, 3, log)
            data["links_pages"] = links_pages.run(args.build, docs.url(realworld.BIG_PAGE), args.links_runs, log)
            if args.peers:
                print("3. Beside the peers, on the documentation's pages", flush=True)

                def commands_for(address):
                    commands = {"floor": [str(args.build / "bench" / "vantreel_floor"), address,
                                          str(data["page_area"][0]), str(data["page_area"][1])],
                                "Vantreel": [str(args.build / "vantreel"), "--private", address]}
                    commands.update(realworld.peer_commands(address))
                    return commands
                data["peer_pages"] = realworld.peers_pages_benchmark(commands_for, engine_environment(), docs,
                                                                     args.peer_runs, log, page_run)
        finally:
            docs.close()

        print("5. Memory over a long run", flush=True)
        with tempfile.TemporaryDirectory(prefix="vantreel-bench-soak-store-") as filled:
            subprocess.run([str(args.build / "bench" / "bench_store"), "--fill", filled],
                           env=engine_environment(), stdout=log, stderr=log, check=True)
            data["soak"] = soak.run(args.build, args.soak_navigations, args.soak_rounds, log, store=filled)
        data["soak_stall_ms"], data["soak_floor_stall_ms"] = soak.stalls(data["soak"])

        print("4. History at scale", flush=True)
        data["history"] = history_benchmark(args.build, log)
        if args.before_build:
            before_history = history_benchmark(args.before_build, log, benchmark_filter="Window>")

        print("6. Speech latency", flush=True)
        data["speech"] = speech_benchmark(args.build, 5, log)

        print("6b. Read Aloud latency", flush=True)
        data["reading"] = reading_benchmark(args.build, 3, log)

    if args.before_build:
        data["before"] = {"links": before_links, "history": before_history}
    # The raw figures, for anyone who wants more than the report shows, and
    # for --report-from.
    saved = dict(data)
    saved["history"] = history_to_json(data["history"])
    if "before" in data:
        saved["before"] = dict(data["before"], history=history_to_json(data["before"].get("history", {})))
    now = datetime.datetime.now().astimezone()
    saved["args"] = {"measured": f"Measured {now:%Y-%m-%d %H:%M %Z} on: {machine_line()}.",
                     "build_seconds": args.build_seconds, "before_build_seconds": args.before_build_seconds,
                     "before_commit": args.before_commit, "change": args.change,
                     "port": args.port, "runs": args.runs, "idle_seconds": args.idle_seconds,
                     "idle_runs": args.idle_runs,
                     "links": args.links, "page_links": args.page_links, "peers": args.peers}
    (args.build / "bench-results.json").write_text(json.dumps(saved, indent=1))
    write_report(args, data, args.out)


if __name__ == "__main__":
    main()

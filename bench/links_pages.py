#!/usr/bin/env python3
""""All links on Page..." on a real page served from an address.

bench_links loads the page in the window and runs the command twice: first as
a person would meet it, then again (the window then empties the full list
first). One process per run. Use from the driver:

    data = links_pages.run(build_dir, "http://127.0.0.1:PORT/genindex-all.html", 5, log)
    lines = links_pages.report(data)

or on its own, printing the report:

    python3 bench/links_pages.py BUILD_DIR URL [RUNS]
"""

import json
import os
import statistics
import subprocess
import sys
import time
from pathlib import Path

import realworld

# The phases bench_links notes, from the command on, in the order they happen.
PHASES = (
    ("answered_ms", "first part answered"),
    ("emptied_ms", "list emptied"),
    ("first_rows_painted_ms", "first rows painted"),
    ("rows_ms", "last rows added"),
    ("paint_begins_ms", "paint begins"),
    ("painted_ms", "all painted"),
)


def run(build_dir: Path, url: str, runs: int, log) -> dict:
    """Runs bench_links on url `runs` times, one process each; log takes the
    programs' own output. Returns each run's figures with the load average
    before it, and the wall time the whole took."""
    program = Path(build_dir) / "bench" / "bench_links"
    results = []
    began = time.monotonic()
    for index in range(runs):
        load = os.getloadavg()[0]
        completed = subprocess.run([str(program), "--url", url, "2"], env=realworld.engine_environment(),
                                   stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=log,
                                   timeout=300, check=True)
        result = json.loads(completed.stdout.decode().strip().splitlines()[-1])
        result["load_average"] = load
        results.append(result)
        print(f"  links on {url} ({index + 1}/{runs}): painted after "
              f"{result['runs'][0]['painted_ms']:.0f} ms", flush=True)
    return {"url": url, "runs": results, "seconds": time.monotonic() - began}


def _median(values):
    values = [v for v in values if v is not None and v >= 0]
    return statistics.median(values) if values else float("nan")


def report(data) -> list[str]:
    """Markdown lines for RESULTS.md: the phases' medians for the first and
    the second command, the engine's answer alone, and the CPU spent."""
    results = data["runs"]
    if not results:
        return [f"`{data['url']}`: no runs."]
    page = data["url"].rsplit("/", 1)[-1] or data["url"]
    links = results[0]["links"]
    loads = [r["load_average"] for r in results if "load_average" in r]
    lines = [
        f"## All links on a real page: `{page}`",
        "",
        f"`bench/bench_links.cpp --url`: the window loads `{page}` ({data['url']}) and the `AlllinksonPage1` "
        f"action is triggered; the clock stops once `ListBoxLinks` holds the page's {links:,} links and its "
        f"viewport has painted. One process per run, {len(results)} runs; in each the command runs twice: first "
        "as a person would meet it, then again. Phases from the command, medians:",
        "",
        "| run | " + " | ".join(label for _, label in PHASES) + " | CPU (all processes) |",
        "|---|" + "---|" * (len(PHASES) + 1),
    ]
    for index, label in ((0, "first"), (1, "again")):
        rows = [r["runs"][index] for r in results if len(r["runs"]) > index]
        cells = [f"{_median([row.get(key) for row in rows]):.0f} ms" for key, _ in PHASES]
        cells.append(f"{_median([row.get('cpu_ms') for row in rows]):.0f} ms")
        lines.append(f"| {label} | " + " | ".join(cells) + " |")
    engine = [e for r in results for e in r["engine_runs"]]
    lines += [
        "",
        f"The engine alone, `collectLinks` with nothing behind it: {_median([e['ms'] for e in engine]):.0f} ms "
        f"({_median([e.get('cpu_ms') for e in engine]):.0f} ms CPU). Loading the page took "
        f"{_median([r['load_ms'] for r in results]) / 1000:.1f} s (not timed); the filled list holds "
        f"{_median([r['list_heap'] for r in results]) / 1e6:.1f} MB of heap."
        + (f" Load average {min(loads):.1f}–{max(loads):.1f}." if loads else ""),
        "",
    ]
    return lines


def summary(data) -> list[str]:
    """The summary row of RESULTS.md for this page's goal: at most 150 ms from
    the command to the painted list, the first time."""
    first = _median([r["runs"][0]["painted_ms"] for r in data["runs"]])
    page = data["url"].rsplit("/", 1)[-1] or data["url"]
    return [f"| 4 | All links on `{page}` ({data['runs'][0]['links']:,} links): command to list painted, first time | "
            f"**{first:.0f} ms** | ≤ 150 ms | {'**met**' if first <= 150 else '**missed**'} | – |"]


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit("usage: links_pages.py BUILD_DIR URL [RUNS]")
    figures = run(Path(sys.argv[1]), sys.argv[2], int(sys.argv[3]) if len(sys.argv) > 3 else 5, sys.stderr)
    print("\n".join(report(figures)))
    print(f"({figures['seconds']:.0f} s for the whole)")

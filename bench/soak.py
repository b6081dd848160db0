"""Memory over a long run: bench_soak in Vantreel's window and in the floor,
interleaved, and the report lines for it.

    data = soak.run(build_dir, navigations=2000, rounds=3, log=log_file, store=filled_folder)
    lines = soak.report(data)

Each run is a fresh process that takes the soak test's seeded navigations
(the same ones on both sides) and reports its resident memory every 200
navigations. Growth is the resident memory at the end less that at
navigation 200, when the engine's caches have warmed up.

With store (a folder bench_store --fill wrote), each round adds a third run:
Vantreel's window recording its visits into a copy of that full store, under
the same stall watch, so that the writes' cost to the window shows.
"""

import json
import os
import shutil
import tempfile
import statistics
import subprocess
from pathlib import Path

import realworld

SIDES = ("vantreel", "floor")
# Vantreel's growth may exceed the floor's by this much.
ALLOWANCE = 2 * 1024 * 1024
MIB = 1024 * 1024


def run_once(build_dir, side, navigations, log, timeout, store=None):
    """One soak, under the stall watch: adds the longest time the GUI thread
    stayed away from its event loop between navigation 200 and the end.
    store: the folder of a kept store for Vantreel's window."""
    command = [str(Path(build_dir) / "bench" / "bench_soak"), side, str(navigations)]
    stall = realworld.StallLog(Path(build_dir))
    environment = stall.environment(realworld.engine_environment())
    if store:
        environment["SOAK_STORE"] = str(store)
    completed = subprocess.run(command, env=environment, stdin=subprocess.DEVNULL,
                               stdout=subprocess.PIPE, stderr=log, timeout=timeout, check=True)
    result = json.loads(completed.stdout.decode().strip().splitlines()[-1])
    stalls, _, _ = stall.read()
    result["stall_ms"] = realworld.longest_stall(stalls, result["start_mono"], result["end_mono"])
    return result


def run(build_dir: Path, navigations: int, rounds: int, log, store=None) -> dict:
    """Runs bench_soak rounds times on each side, alternating vantreel and
    floor, and with store a third run of Vantreel recording into a copy of it;
    returns the runs of each side in order."""
    # A navigation takes 50-150 ms on a busy machine; leave room beyond that.
    timeout = 120 + navigations * 1.0
    data = {"navigations": navigations, "rounds": rounds, "runs": {side: [] for side in SIDES}}
    for i in range(rounds):
        for side in SIDES:
            result = run_once(build_dir, side, navigations, log, timeout)
            data["runs"][side].append(result)
            print(f"  soak ({side}, round {i + 1}): grew {result['growth'] / MIB:.1f} MiB "
                  f"from navigation 200 to {result['navigations']}", flush=True)
        if store:
            with tempfile.TemporaryDirectory(prefix="vantreel-soak-store-") as copy:
                shutil.copytree(store, copy, dirs_exist_ok=True)
                result = run_once(build_dir, "vantreel", navigations, log, timeout, store=copy)
            data.setdefault("store_runs", []).append(result)
            print(f"  soak (vantreel with a full store, round {i + 1}): recorded "
                  f"{result['store']['visits_after'] - result['store']['visits_before']} visits, longest stall "
                  f"{result['stall_ms']:.0f} ms", flush=True)
    return data


def _median(values):
    return statistics.median(values) if values else float("nan")


def _mib(value):
    return f"{value / MIB:.1f}"


def summary(data) -> list[str]:
    """The summary rows of RESULTS.md for the soak."""
    runs = data["runs"]
    medians = {side: _median([r["growth"] for r in runs[side]]) for side in SIDES}
    extra = medians["vantreel"] - medians["floor"]
    return [f"| 5 | Soak: resident growth from navigation 200 to {data['navigations']:,}, Vantreel minus floor "
            f"({_mib(medians['vantreel'])} − {_mib(medians['floor'])} MiB) | **{extra / MIB:+.1f} MiB** | ≤ 2 MiB | "
            f"{'**met**' if extra <= ALLOWANCE else '**missed**'} | 12.6 − 2.2 MiB (+10.4 MiB), see FINDINGS 7 |"]


def stalls(data):
    """The longest stall over the soak in Vantreel and in the floor, in ms."""
    return tuple(max(r.get("stall_ms", 0) for r in data["runs"][side]) for side in SIDES)


def report(data) -> list[str]:
    """Markdown lines: the growth of each side, per run and median, the
    process tree at navigation 200 and at the end, and the goal's verdict."""
    runs = data["runs"]
    growth = {side: [r["growth"] for r in runs[side]] for side in SIDES}
    medians = {side: _median(growth[side]) for side in SIDES}
    last = data["navigations"]
    lines = [
        "## 5. Memory over a long run",
        "",
        "`bench/bench_soak.cpp`: the soak test's seeded navigations (typed addresses, redirects, upper-case "
        "variants, link clicks, Back and Forward, frames on every third page) over an in-process loopback server, "
        "through the real window or in a bare view taking the very same navigations.",
        "",
        f"Resident memory of the browser process, growth from navigation 200 to {last}, "
        f"{data['rounds']} interleaved runs of each (MiB):",
        "",
        "| | growth, median | runs | resident at 200 | tree PSS at 200 → end | tree USS at 200 → end |",
        "|---|---|---|---|---|---|",
    ]
    for side in SIDES:
        name = "Vantreel" if side == "vantreel" else "floor"
        done = runs[side]
        lines.append(
            f"| {name} | {_mib(medians[side])} | {', '.join(_mib(g) for g in growth[side])} "
            f"| {_mib(_median([r['rss_200'] for r in done]))} "
            f"| {_mib(_median([r['tree_200'].get('pss', 0) for r in done]))} → "
            f"{_mib(_median([r['tree_end']['pss'] for r in done]))} "
            f"| {_mib(_median([r['tree_200'].get('uss', 0) for r in done]))} → "
            f"{_mib(_median([r['tree_end']['uss'] for r in done]))} |")
    sequences = {r["sequence"] for side in SIDES for r in runs[side]}
    if len(sequences) > 1:
        lines += ["", "The two sides did not take the same navigations in every run "
                      f"({len(sequences)} different sequences): the comparison is not like for like."]
    differences = sum(r.get("history_differences", 0) for r in runs["vantreel"])
    if differences:
        lines += ["", f"Vantreel's own history differed from the benchmark's after {differences} steps."]
    store_runs = data.get("store_runs", [])
    if store_runs:
        plain = max(r.get("stall_ms", 0) for r in runs["vantreel"])
        with_store = max(r.get("stall_ms", 0) for r in store_runs)
        recorded = [r["store"]["visits_after"] - r["store"]["visits_before"] for r in store_runs]
        lines += ["", f"With a full store ({store_runs[0]['store']['visits_before']:,} visits and 5,000 favorites "
                      f"before the run), Vantreel recorded {', '.join(f'{n:,}' for n in recorded)} visits in "
                      f"{len(store_runs)} runs; the window's longest stall over them was **{with_store:.0f} ms** "
                      f"(without a store: {plain:.0f} ms). Goal, no stall over 100 ms caused by the writes: "
                      f"{'**met**' if with_store <= 100 else '**missed**'}."]
    extra = medians["vantreel"] - medians["floor"]
    met = extra <= ALLOWANCE
    lines += ["", f"Goal: Vantreel's growth ≤ floor's + 2 MiB: {'**met**' if met else '**missed**'} "
                  f"(Vantreel {_mib(medians['vantreel'])} MiB, floor {_mib(medians['floor'])} MiB, "
                  f"{extra / MIB:+.1f} MiB)."]
    return lines

#!/usr/bin/env python3
"""Lists the browsers and engine processes a test run left running.

Every process a test run starts inherits VANTREEL_TEST_RUN=<mark>; a process
still carrying the mark after the run, whose program is Vantreel or Qt
WebEngine's helper, was left behind by a test. Waits a few seconds for
processes that are on their way out. Exit status 1 when any is left.
"""
import os
import sys
import time

mark = b"VANTREEL_TEST_RUN=" + sys.argv[1].encode()
ours = {os.getpid(), os.getppid()}


def left():
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit() or int(entry) in ours:
            continue
        try:
            with open(f"/proc/{entry}/environ", "rb") as f:
                if mark not in f.read().split(b"\0"):
                    continue
            with open(f"/proc/{entry}/cmdline", "rb") as f:
                command = f.read().replace(b"\0", b" ").decode(errors="replace").strip()
        except OSError:
            continue
        if "vantreel" in command or "QtWebEngineProcess" in command:
            found.append(f"{entry} {command}")
    return found


for _ in range(50):
    found = left()
    if not found:
        print("none")
        sys.exit(0)
    time.sleep(0.2)
print("left running after the tests:", *found, sep="\n  ", file=sys.stderr)
sys.exit(1)

#!/usr/bin/env python3
"""Keeps the program's includes running one way, from the top floor down.

    check_include_order.py SOURCE_DIR [QT_WIDGETS_INCLUDE_DIRS]

Reads every `#include "folder/..."` in the program's folders and fails when a
folder includes one on a floor above its own. Folders on the same floor may
include each other. A folder the table does not know fails too, so that a new
room gets its floor when it is made. Moving a room is one line in FLOORS.

The data-only folders must not include a Qt Widgets header either: they hold
plain classes that a window shows, and are tested without one. The Qt Widgets
include directories (the target's INTERFACE_INCLUDE_DIRECTORIES, from CMake)
give the headers' names; without them a short list of common ones is used.
"""

import os
import re
import sys

# Top floor first; each floor may include its own and every floor below.
FLOORS = [
    # Entry, start-up, the program's windows and the session keeper
    ["app"],
    # Windows
    ["mainwindow", "about"],
    # Page tools and the rooms beside the window
    ["pagetools", "prompts", "downloads", "storewindows", "reading"],
    # Data, engine, voice and system adapters
    ["store", "engine", "speech", "sysinfo", "desktop", "session"],
    # Shared pieces
    ["common"],
]

# Plain classes only: no widget header.
DATA_ONLY = ["store", "session"]

# Top-level folders with C++ in them that are not the program.
OUTSIDE = ["tests", "bench", "resources", "build"]

SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc")
FOLDER_INCLUDE = re.compile(r'^\s*#\s*include\s*"([A-Za-z0-9_]+)/')
ANGLE_INCLUDE = re.compile(r"^\s*#\s*include\s*<([^>]+)>")
FALLBACK_WIDGET_HEADERS = {"QtWidgets", "QWidget", "QDialog", "QMenu", "QLabel", "QTreeWidget",
                           "QApplication", "QMessageBox", "QAbstractButton", "QPushButton"}


def floor_of():
    floors = {}
    for number, folders in enumerate(FLOORS):
        for folder in folders:
            floors[folder] = number
    return floors


def widget_headers(include_dir_args):
    names = set()
    for arg in include_dir_args:
        for directory in arg.split(";"):
            if os.path.basename(os.path.normpath(directory)) == "QtWidgets" and os.path.isdir(directory):
                names.update(os.listdir(directory))
    if not names:
        return FALLBACK_WIDGET_HEADERS
    return names | {"QtWidgets"}


def is_widget_header(name, headers):
    # <QWidget>, <qwidget.h>, <QtWidgets/QWidget>, <QtWidgets>
    if name.startswith("QtWidgets/"):
        return True
    return name in headers


def sources(root, folder):
    for directory, _, files in os.walk(os.path.join(root, folder)):
        for name in sorted(files):
            if name.endswith(SOURCE_SUFFIXES):
                yield os.path.join(directory, name)


def unknown_program_folders(root, floors):
    # A new folder with C++ directly in it is a room that needs a floor.
    unknown = []
    for entry in sorted(os.listdir(root)):
        path = os.path.join(root, entry)
        if entry.startswith(".") or entry in floors or entry in OUTSIDE or not os.path.isdir(path):
            continue
        if os.path.exists(os.path.join(path, "CMakeCache.txt")):
            continue
        if any(name.endswith(SOURCE_SUFFIXES) for name in os.listdir(path)):
            unknown.append(entry)
    return unknown


def check(root, headers):
    floors = floor_of()
    faults = []
    for folder in unknown_program_folders(root, floors):
        faults.append(f"{folder}/: a folder of the program with no floor; add it to FLOORS (or OUTSIDE)")
    for folder in floors:
        if not os.path.isdir(os.path.join(root, folder)):
            continue
        for path in sources(root, folder):
            shown = os.path.relpath(path, root)
            with open(path, encoding="utf-8", errors="replace") as source:
                for number, line in enumerate(source, 1):
                    found = FOLDER_INCLUDE.match(line)
                    if found:
                        target = found.group(1)
                        if target not in floors:
                            if os.path.isdir(os.path.join(root, target)):
                                faults.append(f"{shown}:{number}: includes {target}/, which has no floor in FLOORS")
                        elif floors[target] < floors[folder]:
                            faults.append(f"{shown}:{number}: {folder}/ (floor {floors[folder]}) includes "
                                          f"{target}/ (floor {floors[target]}, above it)")
                        continue
                    angle = ANGLE_INCLUDE.match(line)
                    if angle and folder in DATA_ONLY and is_widget_header(angle.group(1), headers):
                        faults.append(f"{shown}:{number}: {folder}/ holds data only but includes <{angle.group(1)}>")
    return faults


def main(argv):
    if len(argv) < 2:
        print(__doc__.strip().splitlines()[2].strip(), file=sys.stderr)
        return 2
    faults = check(argv[1], widget_headers(argv[2:]))
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} include(s) against the one-way order; the floors are at the top of {argv[0]}")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

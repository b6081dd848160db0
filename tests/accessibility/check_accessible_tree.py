#!/usr/bin/python3
"""Reads the running browser through the desktop's accessibility bus
(AT-SPI), as a screen reader does, and checks that:
  - the main window is the program's only top-level window, and every control
    in it has the name and role of the table below;
  - a loopback page's title and link names can be read from the page's own
    accessible tree, and a link followed through its accessible action;
  - the Back button, pressed through its accessible action, brings the
    previous page back: the server is asked for it again;
  - each page that finishes loading is announced: a notification carrying
    its title appears, which a screen reader speaks.

Run by run_accessibility_test.sh inside a session bus on a virtual display.
Usage: check_accessible_tree.py <vantreel> <serve_pages>
"""

import os
import subprocess
import sys
import threading
import time

import pyatspi

PROGRAM_NAME = "Vantreel"

# Every control of the main window a person meets: role, name, description
# (None where the name is the control's own changing text, or where no
# description is needed).
WINDOW_CONTROLS = [
    ("push button", "Back", None),
    ("push button", "Forward", None),
    ("push button", "Stop", None),
    ("push button", "Refresh", None),
    ("label", "Address", None),
    ("text", "Address", None),
    ("list", "Address list", None),
    ("push button", "Calculator", None),
    ("push button", "Notepad", None),
    ("push button", "MSN", None),
    ("push button", "Compose Mail", None),
    ("push button", "Outlook Express", None),
    ("push button", "Yahoo Mail", None),
    ("push button", "GMail", None),
    ("filler", "Page", None),
    ("progress bar", "Page loading progress", None),
    ("label", None, "Internet connection"),
    ("label", None, "Online state"),
    ("label", None, "Address of the current page"),
    ("status bar", "Status bar", None),
    ("label", "Select:", None),
    ("push button", "Cancel", "Close the zoom panel"),
    ("text", "Zoom factor", None),
    ("list", "Zoom factors", None),
    ("text", "IP addresses of this computer", None),
    ("push button", "OK", "Close the IP address panel"),
    ("list", "Links on this page", None),
    ("push button", "OK", "Close the links panel"),
]

# Roles a person acts on or reads; anything else only groups them. The page's
# document is the page's own: its name, the page title, is checked on a page
# of ours below.
CONTROL_ROLES = {
    "push button", "toggle button", "check box", "radio button", "combo box", "text", "list", "list item",
    "progress bar", "label", "status bar", "menu item", "check menu item", "scroll bar", "unknown",
    "slider", "spin button",
}

FIRST_PAGE_LINKS = ["Second page", "Third page", "This page, top", "Nowhere", "Mail someone"]

failures = []


def fail(message):
    failures.append(message)
    print("FAILED: " + message, flush=True)


def poll(seconds, what, probe):
    """Calls probe until it returns something true; fails the run when time is up."""
    deadline = time.monotonic() + seconds
    while True:
        try:
            result = probe()
        except Exception as error:  # the tree changes under our feet while pages load
            result = None
            last_error = error
        else:
            last_error = None
        if result:
            return result
        if time.monotonic() > deadline:
            raise SystemExit(f"FAILED: waited {seconds}s for {what}" + (f" ({last_error})" if last_error else ""))
        time.sleep(0.25)


def nodes(root, skip_documents=False):
    """Every accessible below root, depth first, root included."""
    stack = [root]
    while stack:
        node = stack.pop()
        if node is None:
            continue
        yield node
        if skip_documents and node.getRoleName() == "document web":
            continue
        stack.extend(reversed([node.getChildAtIndex(i) for i in range(node.childCount)]))


def describe(node):
    return f"[{node.getRoleName()}] '{node.name}'"


class PageServer:
    """serve_pages in the background; collects the paths it is asked for."""

    def __init__(self, program):
        self.process = subprocess.Popen([program], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        self.port = int(self.process.stdout.readline())
        self.requests = []
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for line in self.process.stdout:
            self.requests.append(line.strip())

    def url(self, path):
        return f"http://127.0.0.1:{self.port}{path}"

    def count(self, path):
        return self.requests.count(path)

    def stop(self):
        self.process.stdin.close()
        self.process.wait(10)


def find_application():
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == PROGRAM_NAME:
            return app
    return None


def main_window(app):
    return next(app.getChildAtIndex(i) for i in range(app.childCount)
                if app.getChildAtIndex(i).name.startswith(PROGRAM_NAME))


def check_window_tree(app):
    windows = [describe(app.getChildAtIndex(i)) for i in range(app.childCount)]
    if len(windows) != 1:
        fail(f"the program shows {len(windows)} top-level windows to assistive technology: {windows}")
    window = main_window(app)
    seen = [(n.getRoleName(), n.name, n.description, n) for n in nodes(window, skip_documents=True)]
    for role, name, description in WINDOW_CONTROLS:
        matches = [s for s in seen if s[0] == role and (name is None or s[1] == name)
                   and (description is None or s[2] == description)]
        if not matches:
            fail(f"no [{role}] named '{name}'" + (f" described '{description}'" if description else ""))
    unnamed = [describe(s[3]) for s in seen if s[0] in CONTROL_ROLES and not s[1].strip()
               and s[0] != "label"]  # a label's name is its text, empty until there is something to say
    if unnamed:
        fail(f"{len(unnamed)} controls without a name: {unnamed}")

    # The "Address" caption is tied to the address box.
    caption = next(s[3] for s in seen if s[0] == "label" and s[1] == "Address")
    labelled = [target.getRoleName() for relation in caption.getRelationSet()
                if relation.getRelationType() == pyatspi.RELATION_LABEL_FOR
                for target in (relation.getTarget(i) for i in range(relation.getNTargets()))]
    if "combo box" not in labelled:
        fail(f"the 'Address' caption labels {labelled}, not the address box")
    print(f"Window tree: {len(seen)} accessibles, {len(WINDOW_CONTROLS)} controls checked", flush=True)
    return window


def find(window, role, name):
    return next((n for n in nodes(window, skip_documents=True) if n.getRoleName() == role and n.name == name), None)


def go_to(window, address):
    """Types an address into the address box and presses Enter, as a person would."""
    field = find(window, "text", "Address")
    field.queryComponent().grabFocus()
    poll(10, "the address box to take the focus",
         lambda: field.getState().contains(pyatspi.STATE_FOCUSED))
    field.queryEditableText().setTextContents(address)
    pyatspi.Registry.generateKeyboardEvent(0xFF0D, None, pyatspi.KEY_SYM)  # Return


def page_document(window, title):
    page = find(window, "filler", "Page")
    document = next((n for n in nodes(page) if n.getRoleName() == "document web"), None)
    return document if document is not None and document.name == title else None


def announced(window, title):
    """Whether a notification with this title is showing, as after a page loads."""
    return any(n.getRoleName() == "notification" and n.name == title
               and n.getState().contains(pyatspi.STATE_SHOWING) for n in nodes(window, skip_documents=True))


def press(node):
    action = node.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    index = next((i for i, name in enumerate(names) if name.lower() in ("press", "click", "jump")), 0)
    if not action.doAction(index):
        fail(f"{describe(node)} refused its action '{names[index] if names else None}'")


def check_page(window, server):
    first = server.url("/first.html")
    go_to(window, first)
    poll(30, "the server to be asked for /first.html", lambda: server.count("/first.html") >= 1)
    document = poll(30, "the page's document to carry the title 'First page'",
                    lambda: page_document(window, "First page"))
    links = poll(30, "the page's links", lambda: [n for n in nodes(document) if n.getRoleName() == "link"]
                 if len([n for n in nodes(document) if n.getRoleName() == "link"]) >= len(FIRST_PAGE_LINKS) else None)
    names = [link.name for link in links]
    if names != FIRST_PAGE_LINKS:
        fail(f"the page's links read {names}, expected {FIRST_PAGE_LINKS}")
    print(f"Page '{document.name}': links {names}", flush=True)

    # Follow the first link with the keyboard alone: Tab leads from the
    # address box into the page, to its first link; Enter follows it.
    pyatspi.Registry.generateKeyboardEvent(0xFF09, None, pyatspi.KEY_SYM)  # Tab
    poll(10, "Tab to bring the focus to the page's first link",
         lambda: links[0].getState().contains(pyatspi.STATE_FOCUSED))
    pyatspi.Registry.generateKeyboardEvent(0xFF0D, None, pyatspi.KEY_SYM)  # Return
    poll(30, "the link to ask for /second.html", lambda: server.count("/second.html") >= 1)
    poll(30, "the second page's document", lambda: page_document(window, "Second page"))
    poll(10, "the second page to be announced", lambda: announced(window, "Second page"))

    back = find(window, "push button", "Back")
    before = server.count("/first.html")
    press(back)
    poll(30, "Back to ask for /first.html again", lambda: server.count("/first.html") > before)
    poll(30, "the first page's document again", lambda: page_document(window, "First page"))
    poll(10, "the first page to be announced again", lambda: announced(window, "First page"))
    print("Back through the accessible action: the first page came back", flush=True)


def descendants(pid):
    """Every process pid started (Qt WebEngine's helpers), deepest first."""
    try:
        with open(f"/proc/{pid}/task/{pid}/children") as children:
            kids = [int(k) for k in children.read().split()]
    except OSError:
        return []
    return [d for kid in kids for d in descendants(kid) + [kid]]


def stop(process):
    family = descendants(process.pid)
    process.terminate()
    try:
        process.wait(15)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()
    for pid in family:
        try:
            os.kill(pid, 9)
        except ProcessLookupError:
            pass


def main():
    program, server_program = sys.argv[1], sys.argv[2]
    server = PageServer(server_program)
    log = open(os.path.join(os.getcwd(), "browser.log"), "w")
    # A home of its own: what the browser remembers (history, session, window
    # place) stays with this run and cannot ask the next one anything.
    home = os.path.join(os.getcwd(), "home")
    os.makedirs(home, exist_ok=True)
    environment = dict(os.environ, HOME=home, XDG_DATA_HOME=os.path.join(home, ".local", "share"),
                       XDG_CONFIG_HOME=os.path.join(home, ".config"), XDG_CACHE_HOME=os.path.join(home, ".cache"))
    browser = subprocess.Popen([program], stdin=subprocess.DEVNULL, stdout=log, stderr=log, env=environment)
    try:
        # The program joins the registry a second or two after it starts.
        app = poll(60, "the program to join the accessibility registry", find_application)
        poll(30, "the main window in the tree", lambda: main_window(app))
        # The engine adds its page widget once the start page is on its way.
        poll(30, "the page's document", lambda: find(main_window(app), "filler", "Page").childCount > 0)
        window = check_window_tree(app)
        check_page(window, server)
    finally:
        stop(browser)
        server.stop()
    if failures:
        print(f"{len(failures)} checks failed", flush=True)
        return 1
    print("PASSED", flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/python3
"""Reads and drives the real Zorvan windows from outside, as a user would.

The window tests start Zorvan on a private X server and look at it through
the accessibility interface (AT-SPI): window titles and sizes, menu labels,
label texts, notebook tabs, check boxes; they click menu items and buttons
and type into entries through it too. Keys that only a keyboard gives (the
file chooser's Ctrl+L) go through xdotool.

Needs (scripts/setup.sh): python3-gi, gir1.2-atspi-2.0, at-spi2-core, dbus
(dbus-run-session), xvfb, xdotool. Debian installs python3-gi for its own
interpreter only, hence /usr/bin/python3 rather than whatever python3 a
PATH finds first.

The accessibility bus must be private to the test, and GTK must not be told
to keep it off (NO_AT_BRIDGE): run the test under its own session bus,
    dbus-run-session -- /usr/bin/python3 my_test.py ...

In python (windows_and_program_exit.py is a whole example):
    import zorvan_window as zw
    with zw.PrivateDisplay(work):               # Xvfb, DISPLAY, bridge on
        zorvan = zw.Zorvan([binary], work)      # starts it, finds it on the bus
        main = zorvan.window("Zorvan 0.07.0")   # by title prefix, waits
        zw.menus(main)                          # [("File", ["Load ISO", ...]), ...]
        zorvan.activate_menu("Debug", "Show")
        debug = zorvan.window("Debug Window")
        zw.table_rows(debug, "CPR0")            # that tab shown: [["index", "00000000"], ...]
        zw.text_of(zw.find_named(debug, "val_PC"))  # by the widget's name
        zw.type_into(zw.find_named(debug, "entryBreakPointValue"), "0x00100008")
        zorvan.activate_menu("File", "Load Elf")
        zw.choose_file(zorvan.window("Select a file"), "/abs/path/program.elf")
        zw.wait_for(lambda: "PASS" in zw.text_of(zw.find(main, "text")))
        zw.x_window("Taverel OpenGL Plugin")     # the plugin's SDL window: by xwininfo
        status = zorvan.quit()                  # File > Exit, "Yes"; the exit status
Every lookup waits (TIMEOUT seconds, ZORVAN_WINDOW_TIMEOUT overrides) and
raises DriverError with what it waited for. The widgets the program looks up
by name (HookupWidget) carry that name as accessible id: find_named, named.

From a shell test in tests/gui/, after start_private_display, the helper
start_accessibility_bus of gui_test_lib.sh starts a session bus (kill
$bus_pid in the cleanup) and sets $window to this script:
    $window PID windows                  one title per line
    $window PID menus                    "File: Load ISO | Load Elf | Exit"
    $window PID activate MENU ITEM       clicks the menu item
    $window PID labels TITLE             the window's label texts, one a line
    $window PID named TITLE WIDGET       the text of the widget of that name
    $window PID click TITLE BUTTON       clicks the button of that label
    $window PID type TITLE LABEL TEXT    types TEXT into the entry after LABEL, Enter
    $window PID text TITLE               the window's first text pane
    $window PID quit                     File > Exit, "Yes"
TITLE is a title prefix. Each command waits for what it needs and exits 1
with a message when it does not come. A message dialog goes by its kind
("Error", "Question", "Information"), not by its title.
"""

import os
import subprocess
import sys
import time
import warnings

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

# Generous: the CI machine has two loaded cores.
TIMEOUT = float(os.environ.get("ZORVAN_WINDOW_TIMEOUT", "20"))
POLL_PERIOD = 0.1


class DriverError(Exception):
    pass


def wait_for(condition, timeout=TIMEOUT, what="the condition"):
    """The first true value `condition()` returns, polled until `timeout`."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise DriverError(f"timed out waiting for {what}")
        time.sleep(POLL_PERIOD)


class PrivateDisplay:
    """A private Xvfb for the test; the environment points programs at it,
    with the accessibility bridge on."""

    def __init__(self, work):
        self.work = work
        self.server = None

    def __enter__(self):
        read_end, write_end = os.pipe()
        with open(os.path.join(self.work, "xvfb.log"), "w") as log:
            # -noreset: the server must not reset when one program quits.
            self.server = subprocess.Popen(
                ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
                 "-noreset"], pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=log)
        os.close(write_end)
        with os.fdopen(read_end) as numbers:
            number = numbers.readline().strip()
        if not number:
            raise DriverError("Xvfb did not start")
        os.environ["DISPLAY"] = ":" + number
        os.environ["GDK_BACKEND"] = "x11"
        # Settings, logs, recent files and caches of the run stay in the test's folder.
        for variable, folder in [("XDG_CONFIG_HOME", "config"), ("XDG_STATE_HOME", "state"),
                                 ("XDG_DATA_HOME", "data"), ("XDG_CACHE_HOME", "cache")]:
            os.environ[variable] = os.path.join(self.work, folder)
        os.environ.pop("NO_AT_BRIDGE", None)
        return self

    def __exit__(self, *exc):
        if self.server:
            self.server.terminate()
            self.server.wait()


# --- The accessible tree -------------------------------------------------

def application(pid, timeout=TIMEOUT):
    """The accessible application of process `pid`, once it is on the bus."""
    def lookup():
        desktop = Atspi.get_desktop(0)
        for i in range(desktop.get_child_count()):
            app = desktop.get_child_at_index(i)
            if app and app.get_process_id() == pid:
                return app
        return None
    return wait_for(lookup, timeout, f"process {pid} on the accessibility bus")


def children(node):
    result = []
    for i in range(node.get_child_count()):
        child = node.get_child_at_index(i)
        if child:
            result.append(child)
    return result


def descendants(node):
    """`node` and everything under it, depth first."""
    yield node
    for child in children(node):
        yield from descendants(child)


def role(node):
    return node.get_role_name()


def name(node):
    return node.get_name() or ""


def find_all(root, role_name=None, name_is=None, name_prefix=None, showing=False):
    found = []
    for node in descendants(root):
        if role_name and role(node) != role_name:
            continue
        if name_is is not None and name(node) != name_is:
            continue
        if name_prefix is not None and not name(node).startswith(name_prefix):
            continue
        if showing and not node.get_state_set().contains(Atspi.StateType.SHOWING):
            continue
        found.append(node)
    return found


def find(root, role_name=None, name_is=None, name_prefix=None, showing=False, timeout=TIMEOUT):
    """The first matching node under `root`, waited for."""
    def lookup():
        nodes = find_all(root, role_name, name_is, name_prefix, showing)
        return nodes[0] if nodes else None
    what = f"a {role_name or 'node'} named {name_is or name_prefix or ''!r}"
    return wait_for(lookup, timeout, what)


def named(root):
    """{accessible id: node} under `root`: the program gives the widgets it
    looks up by name that name as their accessible id too."""
    return {node.get_accessible_id(): node for node in descendants(root) if node.get_accessible_id()}


def find_named(root, widget_name, timeout=TIMEOUT):
    return wait_for(lambda: named(root).get(widget_name), timeout, f"a widget named {widget_name!r}")


def size(node):
    """(width, height) in pixels."""
    extent = node.get_size()
    return extent.x, extent.y


def text_of(node):
    """The whole text of a label, entry or text pane, read live."""
    if "Text" not in node.get_interfaces():
        return name(node)
    return Atspi.Text.get_text(node, 0, Atspi.Text.get_character_count(node))


def is_checked(node):
    return node.get_state_set().contains(Atspi.StateType.CHECKED)


def do_action(node, action_name):
    if "Action" not in node.get_interfaces():
        raise DriverError(f"{role(node)} {name(node)!r} has no actions")
    for i in range(Atspi.Action.get_n_actions(node)):
        with warnings.catch_warnings():
            # Flagged in this binding, yet the only way to an action's name.
            warnings.simplefilter("ignore", DeprecationWarning)
            this_name = Atspi.Action.get_action_name(node, i)
        if this_name == action_name:
            Atspi.Action.do_action(node, i)
            return
    raise DriverError(f"{role(node)} {name(node)!r} has no action {action_name!r}")


def click(node):
    do_action(node, "click")


# --- What a window shows -------------------------------------------------

def menus(window):
    """[(menu title, [item labels in order])] of the window's menu bar."""
    bar = find(window, "menu bar")
    return [(name(menu), [name(item) for item in children(menu) if role(item) != "separator"])
            for menu in children(bar) if role(menu) == "menu"]


def tabs(window):
    """The notebook's page tab names, in order."""
    return [name(tab) for tab in find_all(window, "page tab")]


def select_tab(window, tab_name):
    """Shows the notebook page `tab_name`, as a click on its tab does."""
    tab = find(window, "page tab", tab_name)
    tab_list = tab.get_parent()
    index = [name(t) for t in children(tab_list)].index(tab_name)
    Atspi.Selection.select_child(tab_list, index)
    wait_for(lambda: tab.get_state_set().contains(Atspi.StateType.SELECTED), what=f"tab {tab_name!r} selected")
    return tab


def table_rows(window, tab_name):
    """The label texts of the page `tab_name` (shown first), row by row as
    laid out on the screen: [[name, value], ...] for a register table.
    Rows scrolled out of view are not read: make the window tall enough."""
    tab = select_tab(window, tab_name)
    labels = wait_for(lambda: find_all(tab, "label", showing=True), what=f"labels on {tab_name!r}")
    by_row = {}
    for label in labels:
        box = label.get_extents(Atspi.CoordType.WINDOW)
        by_row.setdefault(box.y + box.height // 2, []).append((box.x, text_of(label)))
    return [[text for _, text in sorted(row)] for _, row in sorted(by_row.items())]


def row_of(window, label_text):
    """The texts of the labels beside `label_text` in its table or box, on its
    line, left to right: ["PC", "00100008"]."""
    label = find(window, "label", label_text, showing=True)
    box = label.get_extents(Atspi.CoordType.WINDOW)
    middle = box.y + box.height // 2
    row = []
    for other in children(label.get_parent()):
        if role(other) != "label":
            continue
        other_box = other.get_extents(Atspi.CoordType.WINDOW)
        if other_box.y <= middle < other_box.y + other_box.height:
            row.append((other_box.x, text_of(other)))
    return [text for _, text in sorted(row)]


def label_texts(window):
    return [text_of(label) for label in find_all(window, "label")]


def entry_after(window, label_text):
    """The text entry laid out beside the label `label_text`."""
    label = find(window, "label", label_text)
    siblings = children(label.get_parent())
    for sibling in siblings[siblings.index(label) + 1:]:
        if role(sibling) == "text":
            return sibling
    raise DriverError(f"no entry after the label {label_text!r}")


def type_into(entry, text, enter=True):
    """Replaces the entry's text with `text`, then presses Enter in it."""
    Atspi.EditableText.set_text_contents(entry, text)
    wait_for(lambda: text_of(entry) == text, what=f"the entry to hold {text!r}")
    if enter:
        do_action(entry, "activate")


def press_keys(window_title, *keys, timeout=TIMEOUT):
    """Keys typed by xdotool into the X window whose title starts with
    `window_title`, focused first: ("key", "ctrl+l") or ("type", "text")."""
    window_id = wait_for(lambda: _xdotool_search(window_title), timeout, f"an X window {window_title!r}")
    for command in [["windowfocus", "--sync", window_id]] + [[kind, value] for kind, value in keys]:
        try:
            subprocess.run(["xdotool"] + command, check=True, timeout=timeout)
        except (subprocess.CalledProcessError, subprocess.TimeoutExpired) as problem:
            raise DriverError(f"xdotool {' '.join(command)}: {problem}")


def resize(window, width, height):
    """Resizes the window as a drag of its corner does; waits for the result."""
    window_id = wait_for(lambda: _xdotool_search(name(window)), what=f"an X window {name(window)!r}")
    subprocess.run(["xdotool", "windowsize", window_id, str(width), str(height)], check=True)
    wait_for(lambda: size(window) == (width, height), what=f"{name(window)!r} to be {width}x{height}")


def choose_file(dialog, path, timeout=TIMEOUT):
    """Picks `path` in the file chooser `dialog` as a user types it: Ctrl+L
    opens the location entry, the path goes in, then Enter, until the
    chooser closes: it may take an Enter for its name completion."""
    title = name(dialog)
    press_keys(title, ("key", "ctrl+l"))
    location = find(dialog, "text", showing=True)
    press_keys(title, ("type", path))
    wait_for(lambda: text_of(location) == path, what=f"the location entry to hold {path!r}")
    deadline = time.monotonic() + timeout
    while _xdotool_search(title):
        if time.monotonic() > deadline:
            raise DriverError(f"the chooser {title!r} stays open")
        try:
            press_keys(title, ("key", "Return"), timeout=2)
            wait_for(lambda: not _xdotool_search(title), 2, f"the chooser {title!r} to close")
        except DriverError:
            pass  # closed meanwhile, or still completing: look again


def x_window(title_prefix):
    """The id of an X window whose title starts with `title_prefix`, or None:
    for windows not on the accessibility bus (the plugins' output window).
    xwininfo reads the UTF-8 title that SDL sets, which xdotool misses."""
    tree = subprocess.run(["xwininfo", "-root", "-tree"], capture_output=True, text=True).stdout
    for line in tree.splitlines():
        fields = line.split(None, 1)
        if len(fields) == 2 and fields[1].startswith('"' + title_prefix):
            return fields[0]
    return None


def _xdotool_search(title):
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^" + title],
                           capture_output=True, text=True).stdout.split()
    return found[0] if found else None


# --- The program ---------------------------------------------------------

class Application:
    """The windows of a running program, found on the accessibility bus."""

    def __init__(self, pid):
        self.app = application(pid)

    def window(self, title_prefix, timeout=TIMEOUT):
        """The top-level window whose title starts with `title_prefix`."""
        def lookup():
            for window in children(self.app):
                if name(window).startswith(title_prefix):
                    return window
            return None
        return wait_for(lookup, timeout, f"a window titled {title_prefix!r}...")

    def windows(self):
        return [name(window) for window in children(self.app)]

    def activate_menu(self, menu, item, window_title="Zorvan"):
        """Opens the menu, then clicks its item."""
        bar = find(self.window(window_title), "menu bar")
        menu_node = find(bar, "menu", menu)
        click(menu_node)
        item_node = find(menu_node, "menu item", item)
        wait_for(lambda: item_node.get_state_set().contains(Atspi.StateType.SHOWING), what=f"{menu} to open")
        click(item_node)

    def answer_quit_question(self, timeout=TIMEOUT):
        """File > Exit, then "Yes" in the question it asks."""
        self.activate_menu("File", "Exit")
        click(wait_for(self._question_yes, timeout, "the quit question"))

    def _question_yes(self):
        for window in children(self.app):
            if find_all(window, "label", "Really want to quit ?"):
                buttons = find_all(window, "push button", "Yes")
                if buttons:
                    return buttons[0]
        return None


class Zorvan(Application):
    """The windowed program, started with `command` (a list), its standard
    output and error kept in the files `out` and `err` under `work`."""

    def __init__(self, command, work):
        self.out_path = os.path.join(work, "out")
        self.err_path = os.path.join(work, "err")
        with open(self.out_path, "w") as out, open(self.err_path, "w") as err:
            self.process = subprocess.Popen(command, stdout=out, stderr=err)
        try:
            super().__init__(self.process.pid)
        except DriverError:
            self.kill()
            raise

    def alive(self):
        return self.process.poll() is None

    def quit(self, timeout=TIMEOUT):
        """File > Exit, "Yes"; the exit status."""
        self.answer_quit_question(timeout)
        return self.wait(timeout)

    def wait(self, timeout=TIMEOUT):
        try:
            return self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            raise DriverError("the program did not quit")

    def kill(self):
        if self.alive():
            self.process.kill()
            self.process.wait()

    def output(self):
        with open(self.out_path) as out:
            return out.read()

    def errors(self):
        with open(self.err_path) as err:
            return err.read()


def _command_line(argv):
    """The shell tests' entry: zorvan_window.py PID COMMAND ARGS..."""
    pid, command, args = int(argv[1]), argv[2], argv[3:]
    program = Application(pid)
    if command == "windows":
        print("\n".join(program.windows()))
    elif command == "menus":
        for title, items in menus(program.window("Zorvan")):
            print(f"{title}: {' | '.join(items)}")
    elif command == "activate":
        program.activate_menu(args[0], args[1])
    elif command == "labels":
        print("\n".join(label_texts(program.window(args[0]))))
    elif command == "named":
        print(text_of(find_named(program.window(args[0]), args[1])))
    elif command == "click":
        click(find(program.window(args[0]), "push button", args[1]))
    elif command == "type":
        type_into(entry_after(program.window(args[0]), args[1]), args[2])
    elif command == "text":
        print(text_of(find(program.window(args[0]), "text")))
    elif command == "quit":
        program.answer_quit_question()
    else:
        raise DriverError(f"unknown command {command!r}")


if __name__ == "__main__":
    try:
        _command_line(sys.argv)
    except (DriverError, IndexError, ValueError) as problem:
        print(f"zorvan_window: {problem}", file=sys.stderr)
        sys.exit(1)

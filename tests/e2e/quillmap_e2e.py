# SPDX-License-Identifier: GPL-3.0-or-later
"""What every end-to-end walk needs: the program on a scratch v-Drive, its controls found through
the accessibility tree, real mouse clicks and key presses through xdotool, and polling with time
limits instead of fixed waits."""

import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time

import pyatspi
from gi.repository import Atspi

import x_display

TIMEOUT = 20.0
# Said when the walk lost its X server: nothing is known about the program then, so run_walk.sh runs
# the walk once more on a new server (and fails when that one ends too); never a pass, never a skip.
X_SERVER_ENDED = "the X server ended"
X_SERVER_ENDED_STATUS = 75
# What Qt says when it cannot reach the display: the server's doing, not the program's.
_NO_DISPLAY = "could not connect to display"


class WalkFailed(Exception):
    pass


class XServerEnded(Exception):
    """The walk's X server went away, or refused the program's connection."""


class ProgramEnded(WalkFailed):
    """The program ended before it showed its window: a start-up crash, never started again."""


def x_server_ended():
    """Whether the walk's X server has gone: its process (run_walk.sh names it) has ended or is a
    zombie not yet collected, or its display refuses clients for two seconds."""
    pid = os.environ.get("QUILLMAP_E2E_XVFB_PID")
    if pid:
        try:
            with open("/proc/%d/stat" % int(pid)) as stat:
                if stat.read().rsplit(")", 1)[-1].split()[0] == "Z":
                    return True
        except (OSError, ValueError, IndexError):
            return True
    return not x_display.wait_for(os.environ.get("DISPLAY", ""), 2.0)


def poll(what, predicate, timeout=TIMEOUT, interval=0.05):
    """Calls predicate until it gives a true value and returns that value."""
    deadline = time.monotonic() + timeout
    while True:
        try:
            value = predicate()
        except (SystemExit, XServerEnded, ProgramEnded):
            raise
        except Exception:  # the tree changes under our feet while the program works
            value = None
        if value:
            return value
        if time.monotonic() > deadline:
            raise WalkFailed("timed out waiting for " + what)
        time.sleep(interval)


def xdotool(*arguments):
    subprocess.run(["xdotool", *[str(a) for a in arguments]], check=True)


_keycodes = {}


def keycode(name):
    """The X keycode that carries a keysym in the server's keymap."""
    if not _keycodes:
        keymap = subprocess.run(["xkbcomp", "-xkb", os.environ["DISPLAY"], "-"], capture_output=True,
                                text=True).stdout
        codes = dict(re.findall(r"^\s*(<\w+>)\s*=\s*(\d+);", keymap, re.M))
        for key, symbols in re.findall(r"^\s*key\s+(<\w+>)\s*\{\s*\[([^\]]*)\]", keymap, re.M):
            for symbol in (s.strip() for s in symbols.split(",")):
                if key in codes:
                    _keycodes.setdefault(symbol, codes[key])
    if name not in _keycodes:
        raise WalkFailed("no keycode carries " + name)
    return _keycodes[name]


class Program:
    """The real program on a copy of a fixture v-Drive."""

    def __init__(self, binary, fixture):
        self.scratch = tempfile.mkdtemp(prefix="quillmap-e2e-")
        self.root = os.path.join(self.scratch, "vdrive")
        shutil.copytree(fixture, self.root)
        self.bus = None
        self.process = None
        self.binary = binary

    def start(self):
        binary = self.binary
        # Our own accessibility bus, started before the program asks for one, so that nothing
        # started by D-Bus activation outlives the walk holding the test's output open.
        self.bus = subprocess.Popen([os.environ["QUILLMAP_E2E_LAUNCHER"], "--launch-immediately"],
                                    stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                    stderr=subprocess.DEVNULL)
        poll("the accessibility bus", self._bus_ready)
        # A program that ends before it shows its window has failed (a start-up crash), unless the
        # X server is gone or refused its connection: that is the server's doing.
        self.process = subprocess.Popen([binary, "--vdrive", self.root], stdin=subprocess.DEVNULL,
                                        stderr=subprocess.PIPE)
        self._stderr = []
        self._stderr_reader = threading.Thread(target=self._pass_stderr_on, daemon=True)
        self._stderr_reader.start()
        self.window = poll("the X window", self._find_window)
        self.app = poll("the program on the accessibility bus", self._find_app)
        # Without a running main loop the library never hears of changes: read every value afresh.
        self.app.set_cache_mask(Atspi.Cache.NONE)
        self.frame = poll("the main window",
                          lambda: next((w for w in self.app if w is not None and w.name == "Quillmap App"), None))
        self.focus()

    def focus(self):
        """Gives the main window the keyboard focus, as a window manager would on a click."""
        xdotool("windowfocus", "--sync", self.window)
        poll("the main window to have the focus",
             lambda: subprocess.run(["xdotool", "getwindowfocus"], capture_output=True,
                                    text=True).stdout.strip() == self.window)

    @staticmethod
    def _bus_ready():
        reply = subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
                                "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner",
                                "string:org.a11y.Bus"], capture_output=True, text=True)
        return "boolean true" in reply.stdout

    def _pass_stderr_on(self):
        """Shows what the program says on its error stream, as it says it, and keeps it."""
        for line in iter(self.process.stderr.readline, b""):
            text = line.decode(errors="replace")
            self._stderr.append(text)
            sys.stderr.write(text)
            sys.stderr.flush()

    def _find_window(self):
        if self.process.poll() is not None:
            self._stderr_reader.join(timeout=5)
            said = "".join(self._stderr)
            if x_server_ended() or _NO_DISPLAY in said:
                raise XServerEnded()
            raise ProgramEnded("the program ended with %d before it showed its window"
                               % self.process.returncode)
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(self.process.pid)],
                               capture_output=True, text=True).stdout.split()
        return found[-1] if found else None

    def _find_app(self):
        desktop = pyatspi.Registry.getDesktop(0)
        for app in desktop:
            if app is not None and app.get_process_id() == self.process.pid:
                return app
        return None

    def path(self, relative):
        return os.path.join(self.root, relative)

    def close(self):
        for child in (self.process, self.bus):
            if child is None or child.poll() is not None:
                continue
            child.send_signal(signal.SIGTERM)
            try:
                child.wait(timeout=5)
            except subprocess.TimeoutExpired:
                child.kill()
                child.wait()
        reader = getattr(self, "_stderr_reader", None)
        if reader is not None:
            reader.join(timeout=5)
        shutil.rmtree(self.scratch, ignore_errors=True)

    def expect_file(self, relative, expected):
        """Waits until the file on the v-Drive copy holds exactly the expected bytes."""
        path = self.path(relative)

        def matches():
            with open(path, "rb") as file:
                return file.read() == expected

        try:
            poll(relative + " to be saved", matches, timeout=10)
        except WalkFailed:
            with open(path, "rb") as file:
                raise WalkFailed("%s holds %r, expected %r" % (relative, file.read(), expected))

    # ---- finding controls

    def find(self, name, role=None, root=None):
        """The showing control with that accessible name (and role), or None."""

        def matches(accessible):
            return (accessible is not None and accessible.name == name
                    and (role is None or accessible.getRole() == role)
                    and accessible.getState().contains(pyatspi.STATE_SHOWING))

        return pyatspi.findDescendant(root or self.frame, matches, breadth_first=True)

    def control(self, name, role=None):
        return poll("the control " + repr(name), lambda: self.find(name, role))

    @staticmethod
    def extents(accessible):
        """The control's rectangle on the screen as (x, y, width, height)."""
        accessible.clear_cache()
        box = accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        return box.x, box.y, box.width, box.height

    @staticmethod
    def screen_size():
        width, height = subprocess.run(["xdotool", "getdisplaygeometry"], capture_output=True,
                                       text=True, check=True).stdout.split()
        return int(width), int(height)

    @staticmethod
    def screenshot(name):
        """Saves the whole screen as NAME.png in $QUILLMAP_E2E_SHOTS, when that is set."""
        folder = os.environ.get("QUILLMAP_E2E_SHOTS")
        if not folder:
            return
        if shutil.which("import") is None:
            raise WalkFailed("taking screenshots needs ImageMagick's import")
        subprocess.run(["import", "-window", "root", os.path.join(folder, name + ".png")], check=True)

    # ---- real input

    def click(self, accessible):
        extents = accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        xdotool("mousemove", "--sync", extents.x + extents.width // 2, extents.y + extents.height // 2)
        xdotool("click", "1")

    @staticmethod
    def click_placed(accessible, window):
        """Clicks a control of a dialog where the window manager put the dialog: its place within
        the dialog, from the accessibility tree, plus the dialog's X window position once that stands
        still. The program may not know where the window manager moved its window, so the control's
        place on the screen as the tree tells it can be stale, and its size is then wrong too: the
        click goes a few pixels inside the control's top left corner."""

        def position():
            geometry = dict(line.split("=", 1) for line in subprocess.run(
                ["xdotool", "getwindowgeometry", "--shell", window], capture_output=True,
                text=True).stdout.split())
            return int(geometry["X"]), int(geometry["Y"])

        where = None
        while True:
            seen = poll("the dialog's position", position)
            if seen == where:
                break
            where = seen
            time.sleep(0.2)
        accessible.clear_cache()
        box = accessible.queryComponent().getExtents(pyatspi.WINDOW_COORDS)
        inset = 8
        xdotool("mousemove", "--sync", where[0] + box.x + min(box.width // 2, inset),
                where[1] + box.y + min(box.height // 2, inset))
        xdotool("click", "1")

    def keys(self, *names):
        """Presses and releases each key (a name such as Shift_L or a chord such as shift+a)."""
        self.focus()
        for name in names:
            xdotool("key", name)

    def press_alone(self, name):
        """Presses and releases one key by its keycode. xdotool adds the left-hand modifier to a
        right-hand one named by keysym (Control_L with Control_R), which a real keyboard never does."""
        self.focus()
        code = keycode(name)
        xdotool("keydown", code, "keyup", code)

    def hold(self, name, seconds):
        """Holds a key down long enough for the window system's auto-repeat."""
        self.focus()
        xdotool("keydown", name)
        time.sleep(seconds)
        xdotool("keyup", name)

    @staticmethod
    def enabled(accessible):
        accessible.clear_cache()
        return accessible.getState().contains(pyatspi.STATE_ENABLED)

    @staticmethod
    def name(accessible):
        accessible.clear_cache()
        return accessible.name

    @staticmethod
    def description(accessible):
        accessible.clear_cache()
        return accessible.description

    @staticmethod
    def checked(accessible):
        accessible.clear_cache()
        return accessible.getState().contains(pyatspi.STATE_CHECKED)


def run(walk, prepare=None):
    """Runs walk(program) with the program of argv[1] on the fixture of argv[2]; prepare(program),
    when given, may change the v-Drive copy before the program starts. Exit 0 passed, 1 failed,
    X_SERVER_ENDED_STATUS when the X server went away (run_walk.sh then tries a new server once)."""
    program = Program(sys.argv[1], sys.argv[2])
    try:
        if prepare:
            prepare(program)
        program.start()
        walk(program)
    except (Exception, SystemExit) as failure:  # pylint: disable=broad-except
        if isinstance(failure, XServerEnded) or x_server_ended():
            print(X_SERVER_ENDED + " during the walk; this says nothing about the program",
                  file=sys.stderr)
            return X_SERVER_ENDED_STATUS
        if isinstance(failure, SystemExit):
            raise
        if not isinstance(failure, WalkFailed):
            raise
        print("FAILED: " + str(failure), file=sys.stderr)
        return 1
    finally:
        program.close()
    print("PASSED")
    return 0

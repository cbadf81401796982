# SPDX-License-Identifier: GPL-3.0-or-later
"""The walk of the auxiliary windows: the update check against a version service on this machine, the
diagnostics file written to the desktop folder of a scratch home, and the help window's firmware text."""

import http.server
import os
import sys
import tempfile
import threading

import pyatspi

from quillmap_e2e import WalkFailed, poll, run, xdotool

REPLY = b'{"keyboard_ver": "1.0.45", "lighting_ver": "1.0.44", "app_ver": "2.1.5"}'
SERIAL = "VX12345"
UPDATE_TITLE = "Check for Updates"
DIAGNOSTICS_TITLE = "Diagnostics"


class VersionService(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        self.send_response(200)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(REPLY)))
        self.end_headers()
        self.wfile.write(REPLY)

    def log_message(self, *arguments):
        pass


def serve_versions():
    server = http.server.HTTPServer(("127.0.0.1", 0), VersionService)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return "http://127.0.0.1:%d/wp-json/pzr/v1/get_versions" % server.server_address[1]


def walk(program):
    def in_windows(name, role=None):
        return poll("the control " + repr(name), lambda: program.find(name, role, root=program.app))

    def names_showing(name):
        return pyatspi.findAllDescendants(program.app, lambda a: a is not None and a.name == name and
                                          a.getState().contains(pyatspi.STATE_SHOWING))

    def close_window(title):
        """Clicks the close button of the window with that title (the main window has one too)."""
        window = poll("the window " + repr(title),
                      lambda: next((w for w in program.app if w is not None and w.name == title), None))
        program.click(poll("its close button", lambda: program.find("Close", root=window)))
        poll("the window %r to close" % title,
             lambda: next((w for w in program.app if w is not None and w.name == title
                           and w.getState().contains(pyatspi.STATE_SHOWING)), None) is None)

    # The update check: the keyboard firmware has a newer version, the rest does not.
    program.click(program.control("Check for firmware updates"))
    poll("one \"Update Now\" row", lambda: len(names_showing("Update Now")) == 1)
    poll("two \"No update available\" rows", lambda: len(names_showing("No update available")) == 2)
    close_window(UPDATE_TITLE)

    # The diagnostics file on the desktop.
    program.click(program.control("Export diagnostic files for tech support"))
    serial = in_windows("Serial number", pyatspi.ROLE_TEXT)
    program.click(serial)
    poll("the serial field to have the focus", lambda: serial.getState().contains(pyatspi.STATE_FOCUSED))
    xdotool("type", "--delay", "30", SERIAL)
    program.click(in_windows("Create Diagnostics File"))
    in_windows("Diagnostics file saved to Desktop!")
    program.click(in_windows("OK"))
    target = os.path.join(os.environ["HOME"], "Desktop", SERIAL + ".txt")
    poll("the diagnostics file", lambda: os.path.exists(target))
    with open(target, "rb") as file:
        text = file.read()
    if not text.startswith(b"Diagnostic file, ") or b"version.txt\r\n--------------\r\nModel Name:" not in text:
        raise WalkFailed("the diagnostics file begins %r" % text[:200])
    close_window(DIAGNOSTICS_TITLE)

    # The help window shows the firmware of version.txt.
    program.click(program.control("Get help"))
    in_windows("KBD Firmware: 1.0.44\nLED Firmware: 1.0.44")


if __name__ == "__main__":
    home = tempfile.mkdtemp(prefix="quillmap-e2e-home-")
    os.makedirs(os.path.join(home, "Desktop"))
    os.environ["HOME"] = home
    os.environ.pop("XDG_DESKTOP_DIR", None)
    os.environ["QUILLMAP_VERSION_URL"] = serve_versions()
    sys.exit(run(walk))

# SPDX-License-Identifier: GPL-3.0-or-later
"""No walk of the program: it ends its own X server, so that check_harness.sh sees run_walk.sh run a
walk once more on a new server, and fail when that one ends too. HARNESS_MARK names a file: while it
does not exist the server is ended (and the file made); once it exists the walk passes."""

import os
import signal
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))

from quillmap_e2e import poll, run  # pylint: disable=wrong-import-position


def walk(program):
    mark = os.environ.get("HARNESS_MARK", "")
    if mark and os.path.exists(mark):
        program.control("Undo")
        return
    if mark:
        open(mark, "w").close()
    os.kill(int(os.environ["QUILLMAP_E2E_XVFB_PID"]), signal.SIGKILL)
    poll("a control of a program whose X server is gone", lambda: program.find("Undo"), timeout=5)


if __name__ == "__main__":
    sys.exit(run(walk))

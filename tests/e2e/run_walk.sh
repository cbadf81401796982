#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs one end-to-end walk of the real program under a private Xvfb server and a private D-Bus
# session with the accessibility bus. Exit 77 (skipped) when the tools or an X server are missing.
# Usage: run_walk.sh QUILLMAP WALK.py [ARGUMENTS OF THE WALK...]
set -uo pipefail

skip() {
  echo "SKIPPED: $*" >&2
  exit 77
}

program="$1"
walk="$2"
python=/usr/bin/python3

command -v Xvfb >/dev/null || skip "Xvfb is not installed (scripts/deps installs xvfb)"
command -v xdotool >/dev/null || skip "xdotool is not installed (scripts/deps installs xdotool)"
command -v dbus-run-session >/dev/null || skip "dbus-run-session is not installed (scripts/deps installs dbus)"
[ -x "$python" ] || skip "$python is missing"
"$python" -c "import pyatspi" 2>/dev/null || skip "pyatspi is not installed (scripts/deps installs python3-pyatspi)"
launcher=""
for candidate in /usr/libexec/at-spi-bus-launcher /usr/lib/at-spi2-core/at-spi-bus-launcher; do
  [ -x "$candidate" ] && launcher="$candidate" && break
done
[ -n "$launcher" ] || skip "at-spi-bus-launcher is missing (scripts/deps installs at-spi2-core)"
[ -x "$program" ] || { echo "no program at $program" >&2; exit 1; }

# Xvfb picks a free display itself and writes its number once it accepts clients, so walks
# running side by side never share a server.
# The screen is 1920 by 1080 unless QUILLMAP_E2E_SCREEN or a "# screen: WxH" line of the walk says otherwise.
screen="${QUILLMAP_E2E_SCREEN:-$(sed -n 's/^# screen: \([0-9]*x[0-9]*\)$/\1/p' "$walk" | head -n 1)}"
screen="${screen:-1920x1080}"
scratch="$(mktemp -d)"
xvfb_pid=""
trap '[ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null; [ -n "$xvfb_pid" ] && wait "$xvfb_pid" 2>/dev/null; rm -rf "$scratch"' EXIT
# Starts Xvfb and sets display once the number it reports accepts a client. On a machine shared
# with other X servers a reported display may refuse clients for a while: such a server is
# given up and another started.
start_xvfb() {
  : >"$scratch/display"
  Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp 3>"$scratch/display" >/dev/null 2>&1 &
  xvfb_pid=$!
  display=""
  for _ in $(seq 1 150); do
    kill -0 "$xvfb_pid" 2>/dev/null || return 1
    number="$(tr -dc 0-9 <"$scratch/display")"
    if [ -n "$number" ]; then
      display=":$number"
      break
    fi
    sleep 0.1
  done
  if [ -n "$display" ]; then
    # A client connects and switches auto-repeat on (as xset r on): walks hold keys down.
    "$python" "$here/x_display.py" "$display" 10 && return 0
    echo "the X server on $display accepted no client; starting another" >&2
  fi
  kill "$xvfb_pid" 2>/dev/null
  wait "$xvfb_pid" 2>/dev/null
  display=""
  return 1
}
here="$(cd "$(dirname "$0")" && pwd)"
display=""
for _ in 1 2 3; do
  start_xvfb && break
done
[ -n "$display" ] || skip "no X server could start and accept a client (Xvfb failed)"

export DISPLAY="$display"
export QT_QPA_PLATFORM=xcb
export QT_ACCESSIBILITY=1
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
export NO_AT_BRIDGE=0
export PYTHONDONTWRITEBYTECODE=1
export QUILLMAP_E2E_LAUNCHER="$launcher"
export QUILLMAP_E2E_XVFB_PID="$xvfb_pid"
shift 2
dbus-run-session -- "$python" "$walk" "$program" "$@"
status=$?
if [ "$status" -ne 0 ] && [ "$status" -ne 77 ] && ! kill -0 "$xvfb_pid" 2>/dev/null; then
  # Not the program's failure: nothing can be said about the program without its X server.
  skip "the X server ended"
fi
exit "$status"

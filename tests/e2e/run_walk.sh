#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs one end-to-end walk of the real program under a private Xvfb server and a private D-Bus
# session with the accessibility bus, with a window manager when the walk asks for one. Exit 77
# (skipped) when the tools are missing or no X server can start at all. An X server that ends
# during the walk says nothing about the program: the walk runs once more on a new server, and
# fails when that one ends too.
# Usage: run_walk.sh QUILLMAP WALK.py [ARGUMENTS OF THE WALK...]
set -uo pipefail

skip() {
  echo "SKIPPED: $*" >&2
  exit 77
}

program="$1"
walk="$2"
python=/usr/bin/python3
here="$(cd "$(dirname "$0")" && pwd)"
# quillmap_e2e.X_SERVER_ENDED_STATUS: the walk lost its X server.
x_server_ended=75

command -v Xvfb >/dev/null || skip "Xvfb is not installed (scripts/deps test installs xvfb)"
command -v xdotool >/dev/null || skip "xdotool is not installed (scripts/deps test installs xdotool)"
command -v dbus-run-session >/dev/null || skip "dbus-run-session is not installed (scripts/deps test installs dbus)"
[ -x "$python" ] || skip "$python is missing"
"$python" -c "import pyatspi" 2>/dev/null || skip "pyatspi is not installed (scripts/deps test installs python3-pyatspi)"
launcher=""
for candidate in /usr/libexec/at-spi-bus-launcher /usr/lib/at-spi2-core/at-spi-bus-launcher; do
  [ -x "$candidate" ] && launcher="$candidate" && break
done
[ -n "$launcher" ] || skip "at-spi-bus-launcher is missing (scripts/deps test installs at-spi2-core)"
[ -x "$program" ] || { echo "no program at $program" >&2; exit 1; }

# The screen is 1920 by 1080 unless QUILLMAP_E2E_SCREEN or a "# screen: WxH" line of the walk says otherwise.
screen="${QUILLMAP_E2E_SCREEN:-$(sed -n 's/^# screen: \([0-9]*x[0-9]*\)$/\1/p' "$walk" | head -n 1)}"
screen="${screen:-1920x1080}"
# A "# window manager: openbox" line of the walk (or QUILLMAP_E2E_WM=openbox) runs it under openbox,
# which gives a dialog the keyboard when it opens, as a desktop does.
wm="${QUILLMAP_E2E_WM:-$(sed -n 's/^# window manager: \([a-z]*\)$/\1/p' "$walk" | head -n 1)}"
if [ -n "$wm" ]; then
  [ "$wm" = openbox ] || { echo "unknown window manager $wm" >&2; exit 1; }
  command -v openbox >/dev/null || skip "openbox is not installed (scripts/deps test installs openbox)"
fi

scratch="$(mktemp -d)"
xvfb_pid=""
wm_pid=""
stop_server() {
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null && wait "$wm_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  wm_pid=""
  xvfb_pid=""
}
trap 'stop_server; rm -rf "$scratch"' EXIT

# Starts Xvfb and sets display once the number it reports accepts a client. Xvfb picks a free
# display itself, so walks running side by side never share a server. On a machine shared with
# other X servers a reported display may refuse clients for a while: such a server is given up
# and another started.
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
  stop_server
  display=""
  return 1
}

# Starts the window manager on the display and waits until it manages windows (it runs its
# start-up command then).
start_wm() {
  rm -f "$scratch/wm_ready"
  DISPLAY="$display" openbox --sm-disable --startup "touch $scratch/wm_ready" >"$scratch/wm.log" 2>&1 &
  wm_pid=$!
  for _ in $(seq 1 100); do
    [ -e "$scratch/wm_ready" ] && return 0
    kill -0 "$wm_pid" 2>/dev/null || break
    sleep 0.1
  done
  cat "$scratch/wm.log" >&2
  return 1
}

# One run of the walk on a new server; its exit status, x_server_ended when the server went away.
run_once() {
  display=""
  for _ in 1 2 3; do
    start_xvfb && break
  done
  if [ -z "$display" ]; then
    [ "$again" -eq 1 ] && { echo "FAILED: no new X server could start after the first one ended" >&2; return 1; }
    skip "no X server could start and accept a client (Xvfb failed)"
  fi
  if [ -n "$wm" ] && ! start_wm; then
    kill -0 "$xvfb_pid" 2>/dev/null && { echo "FAILED: $wm did not start" >&2; return 1; }
    return "$x_server_ended"
  fi
  DISPLAY="$display" QUILLMAP_E2E_XVFB_PID="$xvfb_pid" dbus-run-session -- "$python" "$walk" "$program" "$@"
  local status=$?
  if [ "$status" -ne 0 ] && ! kill -0 "$xvfb_pid" 2>/dev/null; then
    status="$x_server_ended"
  fi
  stop_server
  return "$status"
}

export QT_QPA_PLATFORM=xcb
export QT_ACCESSIBILITY=1
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
export NO_AT_BRIDGE=0
export PYTHONDONTWRITEBYTECODE=1
export QUILLMAP_E2E_LAUNCHER="$launcher"
shift 2
again=0
run_once "$@"
status=$?
if [ "$status" -eq "$x_server_ended" ]; then
  echo "the X server ended during the walk; running the walk once more on a new server" >&2
  again=1
  run_once "$@"
  status=$?
  if [ "$status" -eq "$x_server_ended" ]; then
    echo "FAILED: the X server ended during the walk twice; nothing is known about the program" >&2
    exit 1
  fi
fi
exit "$status"

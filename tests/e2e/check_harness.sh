#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks the end-to-end harness itself, with real processes and real X servers: a program that ends
# before it shows its window fails the walk at once (it is not started again, which would hide a
# start-up crash); an X server that ends during a walk gets the walk run once more on a new server;
# a walk whose second server ends too fails. Exit 77 where run_walk.sh can start no X server.
# Usage: check_harness.sh QUILLMAP FIXTURE
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
program="$1"
fixture="$2"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

fail() {
  echo "FAILED: $*" >&2
  sed 's/^/  | /' "$scratch/out" >&2
  exit 1
}
# Runs run_walk.sh with its output in $scratch/out; sets status.
walk() {
  "$here/run_walk.sh" "$@" >"$scratch/out" 2>&1
  status=$?
  if [ "$status" -eq 77 ]; then
    cat "$scratch/out" >&2
    exit 77
  fi
}

echo "a program that crashes before its window"
cat >"$scratch/crashes" <<'PROGRAM'
#!/bin/sh
echo "starting, and crashing" >&2
exit 134
PROGRAM
chmod +x "$scratch/crashes"
walk "$scratch/crashes" "$here/walk_layout.py" "$fixture"
[ "$status" -eq 1 ] || fail "the walk of a program that crashed at start ended with $status, not 1"
grep -q "FAILED: the program ended with 134 before it showed its window" "$scratch/out" ||
  fail "the crash was not reported"
[ "$(grep -c "starting, and crashing" "$scratch/out")" -eq 1 ] || fail "the program was started more than once"

echo "an X server that ends once"
HARNESS_MARK="$scratch/mark" walk "$program" "$here/harness/walk_server_ends.py" "$fixture"
[ "$status" -eq 0 ] || fail "the walk on a second server ended with $status, not 0"
grep -q "running the walk once more on a new server" "$scratch/out" || fail "the walk did not run again"

echo "an X server that ends every time"
HARNESS_MARK="" walk "$program" "$here/harness/walk_server_ends.py" "$fixture"
[ "$status" -eq 1 ] || fail "a walk whose servers all ended gave $status, not 1"
grep -q "FAILED: the X server ended during the walk twice" "$scratch/out" || fail "the second loss was not reported"
echo PASSED

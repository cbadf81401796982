#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks scripts/deps without installing anything: every purpose prints a sorted list of package names,
# what building needs is in every purpose and what running needs is in the test purpose, an unknown
# purpose exits 2, --print asks nothing of apt or sudo, and an install asks apt for the missing packages
# only. apt-get, sudo and dpkg-query are stand-ins on PATH that write down how they were called.
# usage: check_deps.sh SOURCE_DIR
set -euo pipefail
deps="$1/scripts/deps"
scratch="$(mktemp -d "${TMPDIR:-/tmp}/quillmap-deps.XXXXXX")"
trap 'rm -rf "$scratch"' EXIT

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# The stand-ins. dpkg-query reports every package installed except those named in MISSING.
mkdir "$scratch/bin"
log="$scratch/calls"
cat >"$scratch/bin/apt-get" <<STUB
#!/bin/sh
echo "apt-get DEBIAN_FRONTEND=\${DEBIAN_FRONTEND:-} \$*" >>"$log"
STUB
cat >"$scratch/bin/sudo" <<STUB
#!/bin/sh
echo "sudo" >>"$log"
exec "\$@"
STUB
cat >"$scratch/bin/dpkg-query" <<'STUB'
#!/bin/sh
for package; do :; done
case " ${MISSING:-} " in
  *" $package "*) exit 1 ;;
esac
printf 'install ok installed'
STUB
chmod +x "$scratch/bin/"*
export PATH="$scratch/bin:$PATH"
unset DEBIAN_FRONTEND
: >"$log"
# Until the install checks below, a package of every purpose is missing: whatever asks apt shows.
export MISSING="cmake"

# Runs scripts/deps; sets status, and out and err to what it printed.
run() {
  status=0
  "$deps" "$@" >"$scratch/out" 2>"$scratch/err" || status=$?
  out="$(cat "$scratch/out")"
  err="$(cat "$scratch/err")"
}

purposes=(build run test fuzz package bench screenshots)
for purpose in "${purposes[@]}"; do
  run --print "$purpose"
  [ "$status" -eq 0 ] || fail "--print $purpose exits $status: $err"
  [ -n "$out" ] || fail "--print $purpose prints nothing"
  printf '%s\n' "$out" >"$scratch/$purpose"
  LC_ALL=C sort -uc "$scratch/$purpose" 2>/dev/null || fail "--print $purpose is not sorted without repeats: $out"
  bad="$(grep -vxE '[a-z0-9][a-z0-9+.-]+' "$scratch/$purpose" || true)"
  [ -z "$bad" ] || fail "--print $purpose prints what is no package name: $bad"
done

# A purpose that builds needs what building needs; the tests run the program.
subset() {
  local extra
  extra="$(LC_ALL=C comm -23 "$scratch/$1" "$scratch/$2")"
  [ -z "$extra" ] || fail "$1 is not within $2, lacking: $extra"
}
for purpose in "${purposes[@]}"; do
  subset build "$purpose"
done
subset run test
subset package test
subset run bench
subset run screenshots
cmp -s "$scratch/build" "$scratch/test" && fail "test needs no more than build"
cmp -s "$scratch/build" "$scratch/run" && fail "run needs no more than build"

# Several purposes: one sorted list of all their packages, in any order.
for order in "run package" "package run"; do
  # shellcheck disable=SC2086
  run --print $order
  expected="$(LC_ALL=C sort -u "$scratch/run" "$scratch/package")"
  if [ "$status" -ne 0 ] || [ "$out" != "$expected" ]; then
    fail "--print $order is not the union of both lists"
  fi
done

# Wrong calls: exit 2 with a message, and no list.
for call in "--print nosuch" "--print build nosuch" "nosuch" "--print" ""; do
  # shellcheck disable=SC2086
  run $call
  [ "$status" -eq 2 ] || fail "'scripts/deps $call' exits $status, not 2"
  [ -z "$out" ] || fail "'scripts/deps $call' prints a list: $out"
  [ -n "$err" ] || fail "'scripts/deps $call' says nothing"
  case "$call" in
    *nosuch*) grep -q "unknown purpose 'nosuch'" <<<"$err" || fail "'scripts/deps $call' does not name the purpose: $err" ;;
  esac
done

[ ! -s "$log" ] || fail "printing or refusing called: $(cat "$log")"

unset MISSING
# Installing: nothing asked of apt when everything is there, and only the missing packages otherwise,
# non-interactively and as root (through sudo when not root).
MISSING="" run build
if [ "$status" -ne 0 ] || [ -s "$log" ]; then
  fail "with everything installed: exit $status, calls: $(cat "$log")"
fi
: >"$log"
MISSING="ninja-build cmake not-asked-for" run build
[ "$status" -eq 0 ] || fail "installing exits $status: $err"
sudo_calls="$(grep -c '^sudo$' "$log" || true)"
if [ "$(id -u)" -eq 0 ]; then
  [ "$sudo_calls" -eq 0 ] || fail "sudo used by root"
else
  [ "$sudo_calls" -eq 2 ] || fail "apt-get not run through sudo: $(cat "$log")"
fi
grep -v '^sudo$' "$log" >"$scratch/apt" || true
printf '%s\n' "apt-get DEBIAN_FRONTEND=noninteractive update -qq" \
  "apt-get DEBIAN_FRONTEND=noninteractive install -y -qq --no-install-recommends cmake ninja-build" |
  cmp -s - "$scratch/apt" || fail "apt-get was not asked for exactly the missing packages: $(cat "$scratch/apt")"

[ "$failures" -eq 0 ] || exit 1
echo "scripts/deps: ${#purposes[@]} purposes, lists and installs as expected"

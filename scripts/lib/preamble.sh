# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash
# What every script in scripts/ starts with; sourced, not run. Sets strict mode, here (the checkout's
# root), cores (for parallel builds), as_root (runs a command as root, through sudo when not root) and
# step (a labelled heading in the output), and lets builds share the compiler cache.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
# shellcheck disable=SC2034 # for the scripts that source this
cores="$(nproc)"

as_root() {
  if [ "$(id -u)" -eq 0 ]; then
    "$@"
  else
    sudo "$@"
  fi
}

step() {
  echo "== $*"
}

# The top CMakeLists.txt compiles through ccache when it is installed. Paths relative to the checkout
# and no working folder in the hash let a second checkout, or CI's fresh clone in another folder, reuse
# what an earlier build compiled. A base_dir in ccache's own configuration is left as it is.
if [ -z "${CCACHE_BASEDIR:-}" ] &&
  ! { command -v ccache >/dev/null && [ -n "$(ccache --get-config base_dir 2>/dev/null)" ]; }; then
  export CCACHE_BASEDIR="$here"
  export CCACHE_NOHASHDIR=1
fi

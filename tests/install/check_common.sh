# SPDX-License-Identifier: GPL-3.0-or-later
# What both install checks start with; sourced by a check run as CHECK BUILD_DIR VERSION, not run.
# Sets build, version and id; require_tools exits 77 when a checking tool is missing; make_scratch NAME
# makes the scratch folder that goes at exit; fail counts a failure.
set -euo pipefail
build="$1"
version="$2"
id=example.marlowind.Quillmap

require_tools() {
  for tool in "$@"; do
    if ! command -v "$tool" >/dev/null; then
      echo "SKIPPED: $tool is not installed (scripts/deps test installs it)"
      exit 77
    fi
  done
}

make_scratch() {
  scratch="$(mktemp -d "${TMPDIR:-/tmp}/quillmap-$1.XXXXXX")"
  trap 'rm -rf "$scratch"' EXIT
}

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

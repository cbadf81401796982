#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the build tree into a scratch DESTDIR and checks what a desktop and a packager look at:
# the files, the desktop entry, the AppStream metadata and the manual pages.
# usage: check_install_tree.sh BUILD_DIR VERSION
# shellcheck source=check_common.sh
source "$(dirname "${BASH_SOURCE[0]}")/check_common.sh"
require_tools desktop-file-validate appstreamcli man
make_scratch install

DESTDIR="$scratch" cmake --install "$build" --prefix /usr >"$scratch/install.log"
root="$scratch/usr"

for f in bin/quillmap bin/quillmap-tool; do
  [ -x "$root/$f" ] || fail "$f is missing or not executable"
done
desktop="$root/share/applications/$id.desktop"
metainfo="$root/share/metainfo/$id.metainfo.xml"
icon="$root/share/icons/hicolor/scalable/apps/$id.svg"
for f in "$desktop" "$metainfo" "$icon" "$root/share/man/man1/quillmap.1.gz" \
  "$root/share/man/man1/quillmap-tool.1.gz"; do
  [ -f "$f" ] || fail "${f#"$scratch"} is missing"
done
[ "$failures" -eq 0 ] || exit 1

# The desktop entry: valid, in the settings menu, and without absolute paths.
out="$(desktop-file-validate "$desktop" 2>&1)" || fail "desktop-file-validate: $out"
[ -z "$out" ] || fail "desktop-file-validate warns: $out"
grep -qx 'Exec=quillmap' "$desktop" || fail "Exec is not the bare program name"
grep -qx "Icon=$id" "$desktop" || fail "Icon is not the desktop id"
grep -qx 'Categories=Settings;HardwareSettings;' "$desktop" || fail "Categories are not Settings;HardwareSettings;"
grep -q '^Name=.' "$desktop" || fail "no Name"
grep -q '^Comment=.' "$desktop" || fail "no Comment"
grep -q '=/' "$desktop" && fail "an absolute path in the desktop entry"
grep -q '<svg' "$icon" || fail "the icon is not an SVG file"

# The metadata: valid without warnings, alone and with the entry and the icon it names.
for check in "validate --no-net $metainfo" "validate-tree --no-net $scratch"; do
  # shellcheck disable=SC2086
  if ! out="$(appstreamcli $check 2>&1)"; then
    fail "appstreamcli $check: $out"
  elif grep -qE '^ *[EW]:' <<<"$out"; then
    fail "appstreamcli $check warns: $out"
  fi
done
grep -q "<release version=\"$version\" date=\"[0-9]\{4\}-[0-9][0-9]-[0-9][0-9]\"" "$metainfo" ||
  fail "no release $version with a date in the metadata"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" || fail "no launchable entry"
grep -q '<content_rating type="oars-1.1"' "$metainfo" || fail "no content rating"
[ "$(grep -c '<screenshot' "$metainfo")" -ge 2 ] || fail "fewer than two screenshots"
grep -q '<project_license>GPL-3.0-or-later</project_license>' "$metainfo" || fail "the licence is not GPL-3.0-or-later"
# The description names what the program is known by (line breaks in it are blanks).
description="$(sed -n '/<component/,/<launchable/p' "$metainfo" | sed -n '/<description>/,/<\/description>/p' | tr -s ' \n' ' ')"
for feature in "Undo" "Profile History" "printable sheet"; do
  grep -qi "$feature" <<<"$description" || fail "the description does not name $feature"
done
# Every release has notes.
releases="$(grep -c '<release ' "$metainfo")"
notes="$(sed -n '/<releases>/,/<\/releases>/p' "$metainfo" | awk '/<release /{r=1} r && /<description>/{n++; r=0} END{print n+0}')"
[ "$releases" -ge 1 ] && [ "$notes" -eq "$releases" ] || fail "$releases releases, $notes with notes"
[ -f "$root/share/doc/quillmap/copyright" ] || fail "/usr/share/doc/quillmap/copyright is missing"

# The manual pages: rendered without any of groff's warnings, naming every option and command the programs know.
render() {
  local page="$1" err
  err="$scratch/man.err"
  MANWIDTH=80 man --warnings=w -l "$page" 2>"$err" | col -b
  [ ! -s "$err" ] || fail "man warns on ${page##*/}: $(cat "$err")"
}
render "$root/share/man/man1/quillmap.1.gz" >"$scratch/quillmap.txt"
render "$root/share/man/man1/quillmap-tool.1.gz" >"$scratch/quillmap-tool.txt"
for section in NAME SYNOPSIS DESCRIPTION OPTIONS "EXIT STATUS" ENVIRONMENT FILES EXAMPLES; do
  grep -qx "$section" "$scratch/quillmap.txt" || fail "quillmap.1 has no $section section"
done
for section in NAME SYNOPSIS DESCRIPTION OPTIONS COMMANDS "EXIT STATUS" FILES EXAMPLES; do
  grep -qx "$section" "$scratch/quillmap-tool.txt" || fail "quillmap-tool.1 has no $section section"
done
for variable in QUILLMAP_EXIT_AFTER_PAINT QUILLMAP_VERSION_URL QUILLMAP_SUPPORT_URL; do
  grep -q "$variable" "$scratch/quillmap.txt" || fail "quillmap.1 does not describe $variable"
done

# Every option the program's own help lists, in the OPTIONS section.
"$root/bin/quillmap" --help >"$scratch/help.txt" 2>/dev/null || fail "quillmap --help failed"
sed -n '/^OPTIONS$/,/^[A-Z][A-Z ]*$/p' "$scratch/quillmap.txt" >"$scratch/options.txt"
for option in $(grep -oE '(^|[ ,])--?[a-z][a-z-]*' "$scratch/help.txt" | tr -d ' ,' | sort -u); do
  grep -qE -- "^ {7}(.*[ ,])?$option( |,|$)" "$scratch/options.txt" || fail "quillmap.1 does not describe $option"
done
# Every command and option the tool's usage names: the first word of each alternative, and each --option.
"$root/bin/quillmap-tool" >"$scratch/usage.txt" 2>&1 || true
commands="$(sed -n 's/^  //p' "$scratch/usage.txt" | tr '|' '\n' | awk 'NF { print $1 }' | sort -u)"
[ -n "$commands" ] || fail "no commands in the tool's usage"
for word in $commands $(grep -oE -- '--[a-z][a-z-]*' "$scratch/usage.txt" | sort -u); do
  grep -qe "quillmap-tool.*$word\b" "$scratch/quillmap-tool.txt" || fail "quillmap-tool.1 does not describe $word"
done

[ "$failures" -eq 0 ] || exit 1
echo "installed tree, desktop entry, metadata and manual pages are fine"

#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package with the CPack configuration of this build tree and checks its control
# fields and file list with dpkg-deb.
# usage: check_package.sh BUILD_DIR VERSION
# shellcheck source=check_common.sh
source "$(dirname "${BASH_SOURCE[0]}")/check_common.sh"
require_tools cpack dpkg-deb dpkg-shlibdeps
make_scratch package

# No stripping and no compression: the same package, made in a fraction of the time.
if ! cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch" -D CPACK_STRIP_FILES=OFF \
  -D CPACK_DEBIAN_COMPRESSION_TYPE=none >"$scratch/cpack.log" 2>&1; then
  cat "$scratch/cpack.log"
  exit 1
fi
debs=("$scratch"/quillmap_"$version"_*.deb)
if [ ! -f "${debs[0]}" ]; then
  echo "FAIL: no quillmap_${version}_*.deb made"
  cat "$scratch/cpack.log"
  exit 1
fi
deb="${debs[0]}"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = quillmap ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)', not $version"
[ "$(field Section)" = utils ] || fail "Section is '$(field Section)'"
[ "$(field Maintainer)" = "Quillmap App developers <quillmap@marlowind.example>" ] ||
  fail "Maintainer is '$(field Maintainer)'"
[ -n "$(field Description)" ] || fail "no Description"

# Depends: the fonts, and what dpkg-shlibdeps found in the binaries (a sanitizer build adds its
# run-time libraries, which are left alone here).
depends="$(field Depends | tr ',' '\n' | sed 's/^ *//; s/ *(.*//')"
for package in fonts-liberation fonts-dejavu-core fonts-symbola libqt6core6 libqt6gui6 libqt6widgets6 \
  libqt6svg6 libqt6network6 libc6 libstdc++6; do
  grep -qx "$package" <<<"$depends" || fail "Depends lacks $package: $(field Depends)"
done

# The file list: the programs and every desktop file, under /usr.
dpkg-deb -c "$deb" | awk '{ print $1, $NF }' >"$scratch/contents.txt"
for entry in \
  "-rwxr-xr-x ./usr/bin/quillmap" \
  "-rwxr-xr-x ./usr/bin/quillmap-tool" \
  "-rw-r--r-- ./usr/share/applications/$id.desktop" \
  "-rw-r--r-- ./usr/share/metainfo/$id.metainfo.xml" \
  "-rw-r--r-- ./usr/share/icons/hicolor/scalable/apps/$id.svg" \
  "-rw-r--r-- ./usr/share/man/man1/quillmap.1.gz" \
  "-rw-r--r-- ./usr/share/man/man1/quillmap-tool.1.gz" \
  "-rw-r--r-- ./usr/share/doc/quillmap/copyright"; do
  grep -qxF -- "$entry" "$scratch/contents.txt" || fail "the package lacks $entry"
done
outside="$(awk '{ print $2 }' "$scratch/contents.txt" | grep -vE '^\./usr/(bin|share)(/|$)|^\./(usr/)?$' || true)"
[ -z "$outside" ] || fail "files outside /usr/bin and /usr/share: $outside"

# The copyright file in Debian's machine-readable format (DEP-5): a header naming the format, a Files
# paragraph with Copyright and License, every licence it names given in a paragraph of its own, GPL-3+
# referring to the system's common licences rather than holding the GPL's text.
dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/doc/quillmap/copyright >"$scratch/copyright" 2>/dev/null ||
  fail "the copyright file cannot be read from the package"
copyright="$scratch/copyright"
[ "$(head -n 1 "$copyright")" = "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ] ||
  fail "the copyright file does not start with the DEP-5 Format field"
if ! problems="$(awk '
  /^$/ { if (n) check(); n = 0; delete f; next }
  /^[ \t]/ { if (!n) print "line " NR ": a continuation line outside a paragraph"; next }
  /^[A-Za-z][A-Za-z-]*:/ { name = tolower(substr($0, 1, index($0, ":") - 1)); value = substr($0, index($0, ":") + 1)
    sub(/^[ \t]+/, "", value); sub(/[ \t]+$/, "", value); if (name in f) print "line " NR ": " name " twice"
    f[name] = value; n++; next }
  { print "line " NR ": neither a field nor a continuation line" }
  function check() {
    p++
    if (p == 1) { if (!("format" in f)) print "the header paragraph has no Format field"; return }
    if ("files" in f) {
      if (!("copyright" in f) || !("license" in f)) print "a Files paragraph without Copyright or License"
      split(f["license"], words, " "); used[words[1]] = 1
    } else if ("license" in f) { defined[f["license"]] = 1 }
    else print "paragraph " p " is neither Files nor License"
  }
  END { if (n) check(); files = 0
    for (l in used) { files++; if (!(l in defined)) print "licence " l " is used but given nowhere" }
    if (!files) print "no Files paragraph" }
' "$copyright")" || [ -n "$problems" ]; then
  fail "the copyright file is not machine-readable: $problems"
fi
grep -qx 'License: GPL-3+' "$copyright" || fail "the copyright file names no GPL-3+ licence"
grep -q '/usr/share/common-licenses/GPL-3' "$copyright" || fail "the copyright file does not refer to the common licences"
[ -f /usr/share/common-licenses/GPL-3 ] || fail "/usr/share/common-licenses/GPL-3 is missing on this system"
grep -qiE 'TERMS AND CONDITIONS|Preamble' "$copyright" && fail "the copyright file copies the GPL's text"
[ "$(wc -l <"$copyright")" -le 40 ] || fail "the copyright file is longer than a notice: $(wc -l <"$copyright") lines"

[ "$failures" -eq 0 ] || exit 1
echo "package $(basename "$deb"): Depends: $(field Depends)"

#!/usr/bin/env bash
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
  "-rw-r--r-- ./usr/share/man/man1/quillmap-tool.1.gz"; do
  grep -qxF -- "$entry" "$scratch/contents.txt" || fail "the package lacks $entry"
done
outside="$(awk '{ print $2 }' "$scratch/contents.txt" | grep -vE '^\./usr/(bin|share)(/|$)|^\./(usr/)?$' || true)"
[ -z "$outside" ] || fail "files outside /usr/bin and /usr/share: $outside"

[ "$failures" -eq 0 ] || exit 1
echo "package $(basename "$deb"): Depends: $(field Depends)"

#!/usr/bin/env bash
# The Debian package, made afresh from the build into a scratch folder: its control data and
# file list, the desktop entry and the AppStream file pass their validators, the copyright
# file names the data's licence, and the launcher of the package unpacked into a throw-away
# root opens the program's window on a virtual display.
#   test_deb.sh <build folder> <version>
set -euo pipefail
build=$1
version=$2
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# The contents are what the deb target packs; only the compression is the quick zstd
# instead of xz, so that the test stays short.
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" \
  -D CPACK_DEBIAN_COMPRESSION_TYPE=zstd >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; fail "cpack"; }
arch=$(dpkg --print-architecture)
deb="$work/out/vemo-proj_${version}_${arch}.deb"
[ -f "$deb" ] || { ls "$work/out"; fail "no $deb"; }
echo "package: $(basename "$deb"), $(stat -c %s "$deb") bytes"

# --- Control data: the computed Depends holds the libraries the program links and the Qt
# platform plugin it loads.
info=$(dpkg-deb --info "$deb")
field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = vemo-proj ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version)"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture: $(field Architecture)"
depends=$(field Depends)
xcb_plugin=$(ls /usr/lib/*/qt6/plugins/platforms/libqxcb.so | head -n 1)
xcb_package=$(dpkg-query -S "$xcb_plugin" | cut -d: -f1)
for needed in libc6 libstdc\\+\\+6 libqt6core6 libqt6gui6 libqt6widgets6 'libjpeg[0-9a-z-]*' \
              'libgif[0-9]+' 'libicu[0-9]+' zlib1g "$xcb_package"; do
  grep -Eq "(^|, )$needed( |,|$)" <<<"$depends" || fail "Depends lacks $needed: $depends"
done
grep -q '^ Description: Chinese character writing tutor' <<<"$info" || fail "no description"
# Each package once in Depends, and the synopsis not again as the first line under it.
dupes=$(tr ',' '\n' <<<"$depends" | awk '{print $1}' | sort | uniq -d)
[ -z "$dupes" ] || fail "Depends names twice: $dupes"
[ "$(field Description | sed -n 2p)" != " Chinese character writing tutor" ] ||
  fail "the synopsis is repeated in the description"

# --- Contents: everything under /usr, the program folder whole, the launcher a relative
# link into it.
dpkg-deb --contents "$deb" | awk '{print $6}' | sed 's|^\./|/|' >"$work/files"
grep -v '^/usr/' "$work/files" | grep -v '^/$' && fail "files outside /usr"
lib=/usr/lib/vemo-proj
for f in $lib/vemo_proj $lib/strokes.cdf $lib/strokes-idx.dat $lib/tstrokes.cdf \
         $lib/tstrokes-idx.dat $lib/hk_kai.dat $lib/hk_dict.dat $lib/lang.txt $lib/lang-gb.txt \
         $lib/english.txt $lib/c.cfg $lib/zi.ico $lib/pen.bmp $lib/ARPHICPL.TXT \
         $lib/manual-en.html $lib/manual-zh-Hant.html $lib/manual-zh-Hans.html \
         /usr/bin/vemo-proj /usr/share/applications/com.morvalen.Scrivano.desktop \
         /usr/share/metainfo/com.morvalen.Scrivano.metainfo.xml \
         /usr/share/doc/vemo-proj/copyright /usr/share/doc/vemo-proj/changelog.gz \
         /usr/share/man/man1/vemo-proj.1.gz; do
  grep -qx "$f" "$work/files" || fail "missing $f"
done
for size in 16 22 24 32 48 64 128 256; do
  grep -qx "/usr/share/icons/hicolor/${size}x${size}/apps/com.morvalen.Scrivano.png" \
    "$work/files" || fail "no ${size}px icon"
done
# Every file the build put into the program folder is in the package.
for f in "$build"/program/*; do
  grep -qx "$lib/$(basename "$f")" "$work/files" || fail "program file $(basename "$f") missing"
done

# --- Unpacked into a throw-away root.
root="$work/root"
dpkg -x "$deb" "$root"
[ "$(readlink "$root/usr/bin/vemo-proj")" = ../lib/vemo-proj/vemo_proj ] ||
  fail "launcher: $(readlink "$root/usr/bin/vemo-proj")"
desktop-file-validate "$root/usr/share/applications/com.morvalen.Scrivano.desktop" ||
  fail "desktop-file-validate"
appstreamcli validate --no-net "$root/usr/share/metainfo/com.morvalen.Scrivano.metainfo.xml" ||
  fail "appstreamcli validate"
grep -q '^Icon=com.morvalen.Scrivano$' "$root/usr/share/applications/com.morvalen.Scrivano.desktop"
file -b "$root/usr/share/icons/hicolor/48x48/apps/com.morvalen.Scrivano.png" | grep -q '48 x 48' ||
  fail "the 48px icon is not 48 x 48"
copyright="$root/usr/share/doc/vemo-proj/copyright"
grep -q '^License: Arphic-1999$' "$copyright" || fail "copyright names no Arphic licence"
grep -q 'ARPHIC PUBLIC LICENSE' "$copyright" || fail "copyright lacks the licence text"
# The manual page reads without a warning from man.
man_warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l \
  "$root/usr/share/man/man1/vemo-proj.1.gz" 2>&1 >/dev/null)
[ -z "$man_warnings" ] || fail "man page: $man_warnings"
# lintian (scripts/deps.sh installs it) finds nothing to warn of; only the quick zstd
# compression of this copy is no Debian archive format (the deb target uses xz).
if command -v lintian >/dev/null; then
  lintian --fail-on error,warning --suppress-tags malformed-deb-archive "$deb" ||
    fail "lintian"
elif [ "${CI:-}" = true ]; then
  fail "lintian is not installed"
else
  echo "lintian is not installed: the package's lint is not checked" >&2
fi
# The program is stripped.
file -b "$root$lib/vemo_proj" | grep -q 'stripped' && ! file -b "$root$lib/vemo_proj" |
  grep -q 'not stripped' || fail "vemo_proj is not stripped"

# --- The installed launcher on the PATH opens the window.
"$here/../support/with_xvfb.sh" "$here/start_installed.sh" "$root/usr/bin" vemo-proj

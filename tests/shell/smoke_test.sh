#!/usr/bin/env bash
# The real vemo_proj in a fresh home on a virtual display: a character copied in another X
# client must change what the window shows; the window carries the program's icon and the
# class the desktop entry names. Run on a virtual X server by ctest.
set -euo pipefail
program=$1
home=$(mktemp -d)
trap 'kill $pid 2>/dev/null || true; rm -rf "$home"' EXIT
export HOME=$home XDG_CONFIG_HOME=$home/.config XDG_DOCUMENTS_DIR=$home/Documents
export QT_QPA_PLATFORM=xcb
"$program" &
pid=$!
# Wait (with a bound) for the window to appear and its picture to settle.
shown=false
for _ in $(seq 100); do
  xwininfo -root -tree 2>/dev/null | grep -q 'Chinese characters\|筆韻軒\|Chinese' && { shown=true; break; }
  sleep 0.1
done
$shown || { echo "the window did not appear within 10 s"; exit 1; }
import -window root "$home/before.png"
for _ in $(seq 50); do
  sleep 0.1
  import -window root "$home/settled.png"
  [ "$(compare -metric AE "$home/before.png" "$home/settled.png" null: 2>&1 || true)" = 0 ] && break
  mv "$home/settled.png" "$home/before.png"
done
printf '永' | xclip -selection clipboard -i
# The copy shows within a bound: poll until the picture changes.
difference=0
for _ in $(seq 100); do
  sleep 0.1
  import -window root "$home/after.png"
  difference=$(compare -metric AE "$home/before.png" "$home/after.png" null: 2>&1 || true)
  [ "${difference%% *}" -gt 100 ] && break
done
kill -0 $pid  # still running
[ -d "$home/Documents/scv user data/conf" ] || { echo "user folders were not created"; exit 1; }
[ "$(stat -c %s "$home/Documents/scv user data/conf/prefer.cfg")" -eq 192 ]
[ "$(stat -c %s "$home/Documents/scv user data/conf/config.dat")" -eq 108 ]
# The class docks and task switchers match with the desktop entry, and an icon of its own.
window=$(xdotool search --sync --limit 1 --pid $pid --onlyvisible --class . 2>/dev/null | head -1)
desktop_entry=$(dirname "$0")/../../packaging/com.morvalen.Scrivano.desktop
wm_class=$(grep -m1 '^StartupWMClass=' "$desktop_entry" | cut -d= -f2-)
xprop -id "$window" WM_CLASS | grep -q "\"$wm_class\"\$" ||
  { echo "WM_CLASS $(xprop -id "$window" WM_CLASS) does not end with \"$wm_class\""; exit 1; }
xprop -id "$window" _NET_WM_ICON | grep -q 'Icon (' ||
  { echo "the window has no icon of its own"; exit 1; }
echo "pixels changed by the copy: $difference"
[ "${difference%% *}" -gt 100 ]

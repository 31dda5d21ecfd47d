#!/usr/bin/env bash
# The real vemo_proj in a fresh home on a virtual display: a character copied in another X
# client must change what the window shows. Run through xvfb-run by ctest.
set -euo pipefail
program=$1
home=$(mktemp -d)
trap 'kill $pid 2>/dev/null || true; rm -rf "$home"' EXIT
export HOME=$home XDG_CONFIG_HOME=$home/.config XDG_DOCUMENTS_DIR=$home/Documents
export QT_QPA_PLATFORM=xcb
"$program" &
pid=$!
# Wait for the window to appear.
for _ in $(seq 50); do
  xwininfo -root -tree 2>/dev/null | grep -q 'Chinese characters\|筆韻軒\|Chinese' && break
  sleep 0.2
done
sleep 1
import -window root "$home/before.png"
printf '永' | xclip -selection clipboard -i
sleep 2
import -window root "$home/after.png"
kill -0 $pid  # still running
[ -d "$home/Documents/scv user data/conf" ] || { echo "user folders were not created"; exit 1; }
[ "$(stat -c %s "$home/Documents/scv user data/conf/prefer.cfg")" -eq 192 ]
[ "$(stat -c %s "$home/Documents/scv user data/conf/config.dat")" -eq 108 ]
difference=$(compare -metric AE "$home/before.png" "$home/after.png" null: 2>&1 || true)
echo "pixels changed by the copy: $difference"
[ "${difference%% *}" -gt 100 ]

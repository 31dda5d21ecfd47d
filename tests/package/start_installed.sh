#!/usr/bin/env bash
# Starts a launcher found on the PATH in a fresh home and waits for the program's window
# to be shown; run on a virtual X server by test_deb.sh.
#   start_installed.sh <folder put first on the PATH> <launcher name>
set -euo pipefail
export PATH="$1:$PATH"
home=$(mktemp -d)
export HOME=$home XDG_CONFIG_HOME=$home/.config XDG_DOCUMENTS_DIR=$home/Documents
export QT_QPA_PLATFORM=xcb
"$2" >"$home/out.log" 2>&1 &
pid=$!
trap 'kill $pid 2>/dev/null || true; rm -rf "$home"' EXIT
for _ in $(seq 100); do
  if xwininfo -name Scrivano 2>/dev/null | grep -q 'Map State: IsViewable'; then
    kill -0 $pid || { cat "$home/out.log"; exit 1; }
    [ -f "$home/Documents/scv user data/conf/prefer.cfg" ] || { echo "no user folder"; exit 1; }
    echo "the installed program shows its window"
    exit 0
  fi
  kill -0 $pid 2>/dev/null || { echo "the program ended:"; cat "$home/out.log"; exit 1; }
  sleep 0.1
done
echo "no window within 10 s"; cat "$home/out.log"; xwininfo -root -tree | head -30
exit 1

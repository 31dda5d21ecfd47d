#!/usr/bin/env bash
# Runs a command on a virtual X server of its own, 1280x1024x24.
#
# xvfb-run -a picks a display number by looking for a free lock file and only then starts
# the server, so two tests started at the same moment can pick the same number; one of them
# then finds no server. Xvfb -displayfd claims the number itself and says which it took.
set -euo pipefail
[ $# -ge 1 ] || { echo "usage: with_xvfb.sh command [argument...]" >&2; exit 2; }
ready=$(mktemp)
server_log=$(mktemp)
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$ready" 2>"$server_log" &
server=$!
cleanup() {
  kill "$server" 2>/dev/null || true
  wait "$server" 2>/dev/null || true
  rm -f "$ready" "$server_log"
}
trap cleanup EXIT
for _ in $(seq 200); do
  [ -s "$ready" ] && break
  kill -0 "$server" 2>/dev/null || break
  sleep 0.05
done
if ! [ -s "$ready" ]; then
  echo "the virtual X server did not start:" >&2
  cat "$server_log" >&2
  exit 1
fi
export DISPLAY=":$(head -1 "$ready")"
unset WAYLAND_DISPLAY
# The number is told once the server listens; a client is let in a moment later still on
# a loaded machine: the command starts once one has been. (-noreset above: without it the
# server starts afresh when that first client leaves, under the command's first clients.)
for _ in $(seq 100); do
  xwininfo -root >/dev/null 2>&1 && break
  sleep 0.05
done
status=0
"$@" || status=$?
exit "$status"

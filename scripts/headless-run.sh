#!/usr/bin/env bash
# Runs vemo_proj on the current (virtual) display for a few seconds: starts it, copies 永 to
# the clipboard from another X client, lets it write the character, and takes a screenshot.
# Usage: headless-run.sh <vemo_proj> <screenshot.png>
set -euo pipefail
program=$1
screenshot=$2
"$program" &
pid=$!
trap 'kill $pid 2>/dev/null || true' EXIT
sleep 3
printf '永' | xclip -selection clipboard -i
sleep 1
import -window root "$screenshot"
echo "Screenshot: $screenshot"

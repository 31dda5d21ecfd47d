#!/usr/bin/env bash
# Runs vemo_proj on the current (virtual) display for a few seconds: starts it, copies 永 to
# the clipboard from another X client, lets it show the character and takes a screenshot;
# then the same with 籃, a dense character, into a second picture beside the first
# (<name>-2.png). Then it starts the program again as a desktop at 200 % runs it
# (QT_SCALE_FACTOR=2), copies 永 and takes <name>-scale2.png. Last the program writes a
# practice sheet (PDF) of a short lesson from the command line, and poppler draws its first
# page into worksheet-page1.png beside the screenshots.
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
printf '籃' | xclip -selection clipboard -i
sleep 1
import -window root "${screenshot%.png}-2.png"
echo "Screenshot: ${screenshot%.png}-2.png"
kill $pid 2>/dev/null || true
wait $pid 2>/dev/null || true

QT_SCALE_FACTOR=2 "$program" &
pid=$!
sleep 3
printf '永' | xclip -selection clipboard -i
sleep 1
import -window root "${screenshot%.png}-scale2.png"
echo "Screenshot: ${screenshot%.png}-scale2.png"
kill $pid 2>/dev/null || true
wait $pid 2>/dev/null || true

# The worksheet: the program's own sheet writer, with the settings last chosen in its dialog.
folder=$(dirname "$screenshot")
sheet=$(mktemp -d)
"$program" --worksheet "$sheet/worksheet.pdf" "永字八法，好你我學習寫漢字"
pdftoppm -r 100 -f 1 -l 1 -singlefile -png "$sheet/worksheet.pdf" "$folder/worksheet-page1"
rm -rf "$sheet"
echo "Worksheet: $folder/worksheet-page1.png"

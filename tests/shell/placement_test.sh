#!/usr/bin/env bash
# The real vemo_proj under a window manager (openbox) on a virtual display: the window,
# its frame counted, stands 3 pixels from the right edge of the screen and 35 from the
# bottom as soon as it is shown, before any character changes. Run on a virtual X server by ctest.
# With QT_SCALE_FACTOR set (a desktop at 150 % or 200 %) the gaps are as many of the
# desktop's pixels: 3 and 35 times the factor in screen pixels, to the nearest one (the
# window manager's frame is drawn in whole screen pixels).
set -euo pipefail
program=$1
home=$(mktemp -d)
wm_pid=
pid=
trap 'kill $pid $wm_pid 2>/dev/null || true; rm -rf "$home"' EXIT
export HOME=$home XDG_CONFIG_HOME=$home/.config XDG_DOCUMENTS_DIR=$home/Documents
export QT_QPA_PLATFORM=xcb
openbox --sm-disable >/dev/null 2>&1 &
wm_pid=$!
for _ in $(seq 50); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.1
done
read -r screen_width screen_height < <(xwininfo -root | awk '/Width:/{w=$2} /Height:/{h=$2} END{print w, h}')
scale=${QT_SCALE_FACTOR:-1}
# Whether a gap of $1 screen pixels is $2 of the desktop's pixels.
gap_is() { awk -v got="$1" -v want="$2" -v s="$scale" 'BEGIN{d=got-want*s; exit !(s==1 ? d==0 : d>=-1 && d<=1)}'; }

"$program" &
pid=$!
# Bounds wide enough for a machine that is busy with other builds: each wait ends as soon
# as its condition holds.
window=
for _ in $(seq 200); do
  window=$(xdotool search --pid "$pid" --onlyvisible 2>/dev/null | head -1 || true)
  [ -n "$window" ] && xprop -id "$window" _NET_FRAME_EXTENTS 2>/dev/null | grep -q '=' && break
  sleep 0.1
done
[ -n "$window" ] || { echo "no window appeared"; exit 1; }

# The placement settles once the frame is known; allow it a moment, then measure.
for attempt in $(seq 60); do
  sleep 0.2
  read -r x y width height < <(xwininfo -id "$window" |
    awk '/Absolute upper-left X:/{x=$4} /Absolute upper-left Y:/{y=$4}
         /^ *Width:/{w=$2} /^ *Height:/{h=$2} END{print x, y, w, h}')
  extents=$(xprop -id "$window" _NET_FRAME_EXTENTS | sed 's/.*= *//; s/,//g')
  read -r left right top bottom <<<"$extents"
  right_gap=$((screen_width - (x + width + right)))
  bottom_gap=$((screen_height - (y + height + bottom)))
  gap_is "$right_gap" 3 && gap_is "$bottom_gap" 35 && break
done
echo "scale $scale; frame extents $left $right $top $bottom; gaps: right $right_gap, bottom $bottom_gap"
kill -0 "$pid"  # still running
gap_is "$right_gap" 3 && gap_is "$bottom_gap" 35

#!/usr/bin/env bash
# Screenshots of the real program for the user manual, in each of its languages: the pad
# showing 永 (pad), the pop-up menu with its stepping submenu open (popup), the Find by
# Drawing window beside the pad with 十 written in it (find), the Worksheet Settings dialog
# with its preview (worksheet), practice with the first strokes of 三 written with the
# mouse (practice), and its last stroke written the wrong way twice (practice-hint). Each is
# written as
# <out>/manual-<language>-<shot>.png.
#   screenshots.sh <vemo_proj> <out folder>
# The program runs on a virtual X server of its own, in a throw-away home; 永 and 三 come
# through the clipboard (xclip) and the mouse and keys through xdotool. Where no virtual X
# server can be started (or a tool is missing) it says so, writes nothing and succeeds: the
# manual then shows the pictures' descriptions instead.
set -uo pipefail

if [ "${1:-}" != --on-display ]; then
  program=$(realpath "$1")
  out=$(realpath -m "$2")
  for tool in xvfb-run xdotool xclip import convert python3; do
    command -v "$tool" >/dev/null || { echo "manual screenshots skipped: no $tool"; exit 0; }
  done
  # A program that never opens its window cannot hold up the build.
  timeout 420 xvfb-run -a -s "-screen 0 900x700x24" "$0" --on-display "$program" "$out" ||
    echo "manual screenshots skipped: the virtual X server or the program failed"
  exit 0
fi

set -e
program=$2
out=$3
mkdir -p "$out"
home=$(mktemp -d)
pid=
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
  rm -rf "$home"
}
trap cleanup EXIT

start() {
  HOME=$home XDG_CONFIG_HOME=$home/.config "$program" >/dev/null 2>&1 &
  pid=$!
  window=$(xdotool search --sync --onlyvisible --pid "$pid" | head -n 1)
  sleep 2
  eval "$(xdotool getwindowgeometry --shell "$window")"  # X, Y, WIDTH, HEIGHT
  # No window manager gives the keyboard to the window.
  xdotool windowfocus --sync "$window"
}

stop() {
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  pid=
}

copy() {
  printf '%s' "$1" | xclip -selection clipboard -i
  sleep 1.5
}

# The screen's picture, cut to what is not the black background: the window and any menu.
shoot() {
  local shot=$1
  import -window root "$home/screen.png"
  convert "$home/screen.png" -fuzz 2% -trim +repage "$out/manual-$language-$shot.png"
}

# The language the next start shows: the name of its file in prefer.cfg, a counted string
# as the View → Language entries write it.
choose_language() {
  python3 - "$home" "$1" <<'PY'
import pathlib, sys
home, name = sys.argv[1], sys.argv[2].encode()
path = next(pathlib.Path(home).rglob("prefer.cfg"))
data = bytearray(path.read_bytes())
for old in (b"english.txt", b"lang.txt", b"lang-gb.txt"):
    at = data.find(bytes([len(old)]) + old)
    if at >= 0:
        data[at:at + 1 + len(old)] = bytes(1 + len(old))
        data[at:at + 1 + len(name)] = bytes([len(name)]) + name
        break
else:
    sys.exit("prefer.cfg names no built-in language")
path.write_bytes(bytes(data))
PY
}

# Drags the mouse with its button held from (x1, y1) to (x2, y2) on the screen.
drag() {
  local x1=$1 y1=$2 x2=$3 y2=$4
  local steps=12 i
  xdotool mousemove "$x1" "$y1" mousedown 1
  for ((i = 1; i <= steps; i++)); do
    xdotool mousemove $((x1 + (x2 - x1) * i / steps)) $((y1 + (y2 - y1) * i / steps))
    sleep 0.02
  done
  xdotool mouseup 1
  sleep "${SETTLE:-0.8}"
}

# Drags the mouse across the pad from (x1, y1) to (x2, y2) in the character's box
# coordinates (0..100 of the 200-pixel box, which starts 5 pixels right of and 24 below the
# window's corner, under the menu bar).
draw() {
  drag $((X + 5 + $1 * 2)) $((Y + 24 + $2 * 2)) $((X + 5 + $3 * 2)) $((Y + 24 + $4 * 2))
}

for language in en zh-Hant zh-Hans; do
  case $language in
    zh-Hant) choose_language lang.txt ;;
    zh-Hans) choose_language lang-gb.txt ;;
  esac
  start
  copy 永
  shoot pad

  xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 3)) click 3
  sleep 0.8
  # The fifth entry: Step Through the Strokes.
  xdotool key Down Down Down Down Down Right
  sleep 0.8
  shoot popup
  xdotool key Escape Escape
  sleep 0.5

  # Find by Drawing (F6) opens beside the pad; 十 written in its box, which fills the
  # window's width above its buttons.
  xdotool windowfocus --sync "$window" key F6
  sleep 1.5
  find=$(xdotool search --onlyvisible --pid "$pid" | grep -vx "$window" | head -n 1)
  if [ -n "$find" ]; then
    eval "$(xdotool getwindowgeometry --shell "$find" | sed 's/^/FIND_/')"
    drag $((FIND_X + 35)) $((FIND_Y + 95)) $((FIND_X + FIND_WIDTH - 35)) $((FIND_Y + 92))
    drag $((FIND_X + FIND_WIDTH / 2)) $((FIND_Y + 25)) $((FIND_X + FIND_WIDTH / 2 + 1)) $((FIND_Y + 165))
    shoot find
    xdotool windowfocus --sync "$find" key Escape
    sleep 0.5
  fi

  # File → Save Practice Sheet (PDF)...: the fifth entry of the first menu, under the
  # window's top left corner.
  xdotool mousemove $((X + 20)) $((Y + 10)) click 1
  sleep 0.8
  xdotool key Down Down Down Down Return
  sleep 2.5
  shoot worksheet
  xdotool key Escape
  sleep 0.5

  copy 三
  xdotool windowfocus --sync "$window" key F8
  sleep 1
  draw 33 26 68 26
  draw 34 47 66 47
  shoot practice
  # The last 横 drawn the other way round, twice: the caption says why, and after the second
  # miss the pad shows the stroke's model.
  draw 75 74 25 74
  SETTLE=0.15 draw 75 74 25 74
  shoot practice-hint
  stop
done

#!/usr/bin/env bash
# Runs the program on Wayland compositors nested in a virtual X server and reports, for each,
# whether it follows a copy made in a native Wayland program (wl-copy) and in an X11 program
# (xclip) while another window has the focus, whether it follows a large copy (10 MB
# beginning with 山) from the native program, where its window stands and whether it stays
# above a maximized window. Prints a Markdown table (docs/WAYLAND.md keeps the last one).
#
#   scripts/wayland-check.sh [weston] [sway] ...     (default: every one installed)
#
# Each compositor is run twice: as the program starts by itself (on a Wayland session it
# chooses Xwayland), and with QT_QPA_PLATFORM=wayland (the native plugin, a user's explicit
# choice) for comparison.
#
# Needs: build/program/vemo_proj (scripts/build.sh), Xvfb, xdotool, xclip, wl-clipboard,
# ImageMagick, and the compositors: weston (Debian's weston; its x11 backend runs inside
# Xvfb) and sway (apt-get install sway; wlroots' x11 backend inside Xvfb, software
# rendering). sway refuses to run as root: as root the script runs it as nobody (and needs
# xhost, from x11-xserver-utils, to let root into its Xwayland).
# KWin is not run: kwin_wayland pulls in most of Plasma (141 packages on Debian 12) and
# wants a session bus.
#
# Pictures of each run are left in build/wayland-check/.
set -uo pipefail
cd "$(dirname "$0")/.."
PROGRAM="$PWD/build/program/vemo_proj"
OUT="$PWD/build/wayland-check"
mkdir -p "$OUT"
[ -x "$PROGRAM" ] || { echo "build the program first: scripts/build.sh" >&2; exit 1; }
for tool in Xvfb xdotool xclip wl-copy convert import; do
  command -v "$tool" >/dev/null || { echo "missing: $tool" >&2; exit 1; }
done

compositors=("$@")
if ((${#compositors[@]} == 0)); then
  for c in weston sway; do command -v "$c" >/dev/null && compositors+=("$c"); done
fi

W=1280 H=1024
TEAL="rgb(0,128,128)"  # the window's background colour
pids=()
cleanup() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  pids=()
}
trap cleanup EXIT

# Waits up to $2 seconds for the command $1 to succeed.
wait_for() {
  local i
  for ((i = 0; i < $2 * 10; i++)); do
    eval "$1" && return 0
    sleep 0.1
  done
  return 1
}

# The work file's time of change: it is rewritten whenever a character is shown, even the
# same one again.
checksum() { stat -c %y "$1" 2>/dev/null; }

# Waits up to 3 s for the work file to change from $1; prints how long it took, or "no".
shown_after_copy() {
  local before=$1 start=$(date +%s%N) i
  for ((i = 0; i < 30; i++)); do
    if [ "$(checksum "$WORK")" != "$before" ]; then
      echo "yes ($((($(date +%s%N) - start) / 1000000)) ms)"
      return
    fi
    sleep 0.1
  done
  echo "no"
}

# Where the teal of the window shows in the virtual screen: "x,y wxh" or empty.
teal_box() {
  convert "$1" -fill black +opaque "$TEAL" -format '%@' info: 2>/dev/null |
    awk -F'[x+]' '$1 > 1 && $2 > 1 { print $3 "," $4 " " $1 "x" $2 }'
}

placement() {
  local box=$1
  [ -n "$box" ] || { echo "not visible"; return; }
  local x=${box%%,*} rest=${box#*,}
  local y=${rest%% *} size=${rest#* }
  local w=${size%x*} h=${size#*x}
  local right=$((W - x - w)) bottom=$((H - y - h))
  if ((right < 40 && bottom < 90)); then
    echo "bottom right"
  elif ((x < 40 && y < 90)); then
    echo "top left"
  elif (((x - right) ** 2 < 1600 && (y - bottom) ** 2 < 6400)); then
    echo "centred"
  else
    echo "at $x,$y"
  fi
}

start_compositor() {
  local name=$1
  case $name in
    weston)
      DISPLAY=$XDISPLAY XDG_RUNTIME_DIR=$RUNTIME weston --backend=x11-backend.so --xwayland \
        --width=$W --height=$H --socket=wayland-check --log="$RUNTIME/compositor.log" &
      pids+=($!)
      WAYLAND_SOCKET_NAME=wayland-check
      wait_for "grep -q 'xserver listening on display' '$RUNTIME/compositor.log'" 15 || return 1
      XWAYLAND=$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' \
        "$RUNTIME/compositor.log" | head -1)
      ;;
    sway)
      local -a as_user=()
      local let_in=""
      if [ "$(id -u)" -eq 0 ]; then
        # As nobody; its Xwayland then lets root in (xhost, from x11-xserver-utils).
        chown 65534:65534 "$RUNTIME"
        as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
        let_in="xhost +si:localuser:root >/dev/null; "
      fi
      printf 'xwayland force\noutput * mode %dx%d\nexec sh -c '"'"'%secho "$DISPLAY" > %s/xdisplay'"'"'\n' \
        $W $H "$let_in" "$RUNTIME" >"$RUNTIME/sway.cfg"
      env DISPLAY=$XDISPLAY XDG_RUNTIME_DIR=$RUNTIME HOME=$RUNTIME WLR_BACKENDS=x11 \
        WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 "${as_user[@]}" \
        sway -c "$RUNTIME/sway.cfg" >"$RUNTIME/compositor.log" 2>&1 &
      pids+=($!)
      wait_for "ls '$RUNTIME' | grep -q '^wayland-[0-9]*\$'" 15 || return 1
      WAYLAND_SOCKET_NAME=$(ls "$RUNTIME" | grep '^wayland-[0-9]*$' | head -1)
      wait_for "[ -s '$RUNTIME/xdisplay' ]" 15 || return 1
      XWAYLAND=$(cat "$RUNTIME/xdisplay")
      ;;
    *)
      echo "unknown compositor $name" >&2
      return 1
      ;;
  esac
  wait_for "DISPLAY=$XWAYLAND xdpyinfo >/dev/null 2>&1 || DISPLAY=$XWAYLAND xdotool getmouselocation >/dev/null 2>&1" 15
}

# One run: compositor $1, program platform $2 ("" = the program's own choice, or "wayland").
run_one() {
  local name=$1 forced=$2
  cleanup
  RUNTIME=$(mktemp -d) && chmod 700 "$RUNTIME"
  local home=$(mktemp -d)
  Xvfb -ac -displayfd 3 -screen 0 ${W}x${H}x24 -nolisten tcp 3>"$RUNTIME/xvfb.display" \
    2>/dev/null &
  pids+=($!)
  wait_for "[ -s '$RUNTIME/xvfb.display' ]" 10 || { echo "| $name | Xvfb does not start |"; return; }
  XDISPLAY=:$(cat "$RUNTIME/xvfb.display")
  if ! start_compositor "$name"; then
    echo "| $name | does not start: $(tail -c 200 "$RUNTIME/compositor.log" | tr '\n|' '  ') |"
    return
  fi
  local socket=$RUNTIME/$WAYLAND_SOCKET_NAME
  local -a session=(env -u QT_QPA_PLATFORM HOME="$home" XDG_RUNTIME_DIR="$RUNTIME" WAYLAND_DISPLAY="$socket"
                    DISPLAY="$XWAYLAND" XDG_SESSION_TYPE=wayland)

  WORK="$home/Documents/scv user data/tmp/recent.wrt"
  local -a platform_choice=()
  [ -n "$forced" ] && platform_choice=(QT_QPA_PLATFORM="$forced")
  "${session[@]}" "${platform_choice[@]}" "$PROGRAM" >"$RUNTIME/program.log" 2>&1 &
  pids+=($!)
  if ! wait_for "[ -s '$WORK' ]" 20; then
    echo "| $name | program did not show its first character: $(tail -c 200 "$RUNTIME/program.log" | tr '\n|' '  ') |"
    return
  fi
  sleep 1
  local platform=wayland
  DISPLAY=$XWAYLAND xdotool search --classname vemo_proj >/dev/null 2>&1 && platform="xcb (Xwayland)"
  local tag="$name-${forced:-default}"
  import -display "$XDISPLAY" -window root "$OUT/$tag-started.png" 2>/dev/null
  local where=$(placement "$(teal_box "$OUT/$tag-started.png")")
  local clip_after=$(DISPLAY=$XWAYLAND timeout 2 xclip -selection clipboard -o 2>/dev/null)

  # Another window, native Wayland and maximized, takes the focus.
  "${session[@]}" weston-terminal --maximized >/dev/null 2>&1 &
  pids+=($!)
  sleep 2

  local before=$(checksum "$WORK")
  printf '永' | "${session[@]}" wl-copy
  local wayland_copy=$(shown_after_copy "$before")

  # Xwayland passes the copy on to X11 when an X11 window is focused: the program's own
  # window now. The same copy must not be shown a second time.
  local once="—"
  if [ "$platform" != wayland ] && [ "${wayland_copy%% *}" = yes ]; then
    before=$(checksum "$WORK")
    if [ "$name" = sway ]; then
      # sway only marks a window that asks for the focus as urgent.
      SWAYSOCK=$(ls "$RUNTIME"/sway-ipc.*.sock) swaymsg '[instance="vemo_proj"] focus' >/dev/null
    else
      DISPLAY=$XWAYLAND xdotool search --classname vemo_proj windowactivate >/dev/null 2>&1
    fi
    sleep 2
    once="once"
    [ "$(checksum "$WORK")" = "$before" ] || once="twice"
    # Whether Xwayland did pass it on (else the column proves nothing).
    [ "$(DISPLAY=$XWAYLAND timeout 2 xclip -selection clipboard -o 2>/dev/null)" = "永" ] ||
      once="$once (X11 did not get it)"
  fi

  before=$(checksum "$WORK")
  printf '字' | DISPLAY=$XWAYLAND xclip -selection clipboard -i
  local x11_copy=$(shown_after_copy "$before")

  # A large copy: Xwayland's bridge hands it to X11 programs in pieces; the data-control
  # watch reads its first 1 MiB.
  before=$(checksum "$WORK")
  "${session[@]}" wl-copy <"$LARGE_TEXT"
  local large_copy=$(shown_after_copy "$before")

  import -display "$XDISPLAY" -window root "$OUT/$tag-covered.png" 2>/dev/null
  local on_top=no
  [ -n "$(teal_box "$OUT/$tag-covered.png")" ] && on_top=yes
  local start_copy="好 left on the clipboard"
  [ "$clip_after" = "好" ] || start_copy="clipboard left alone"
  echo "| $name | ${forced:-own choice} → $platform | $wayland_copy | $once | $x11_copy | $large_copy | $where | $on_top | $start_copy |"
  cleanup
  rm -rf "$home"
  rm -rf "$RUNTIME"
}

LARGE_TEXT="$OUT/large-copy.txt"
{ printf '山'; head -c 10000000 /dev/zero | tr '\0' x; } >"$LARGE_TEXT"

echo "| Compositor | Platform | wl-copy (native Wayland) | shown, once focused | xclip (X11) | wl-copy 10 MB | placement | above a maximized window | start-up copy |"
echo "|---|---|---|---|---|---|---|---|---|"
for c in "${compositors[@]}"; do
  run_one "$c" ""
  run_one "$c" wayland
done

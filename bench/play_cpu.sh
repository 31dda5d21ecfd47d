#!/usr/bin/env bash
# CPU time that one play of a character costs the program and the X server together.
#
#   bench/play_cpu.sh [program folder] [character] [repetitions]
#
# Starts its own Xvfb (display :44 unless VEMO_BENCH_DISPLAY says otherwise) and vemo_proj
# in a fresh home, shows the character by copying it to the clipboard, then presses the
# replay button and reads both processes' CPU clocks (the run time of their threads)
# from just before the press to VEMO_PLAY_SECONDS (22) later, when the play has long ended.
# The idle rate measured beforehand is taken off. Prints one line a play and the median.
set -euo pipefail
program_dir=${1:-build/program}
character=${2:-籃}
repetitions=${3:-5}
# Seconds from the press to the next: a play of the character at the default settings must
# end within them (籃 takes about 16 s).
play_seconds=${VEMO_PLAY_SECONDS:-22}
display=${VEMO_BENCH_DISPLAY:-:44}
program_dir=$(cd "$program_dir" && pwd)

home=$(mktemp -d)
xvfb_pid= program_pid=
cleanup() {
  [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$home"
}
trap cleanup EXIT

Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
export DISPLAY=$display
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

export HOME=$home XDG_CONFIG_HOME=$home/.config XDG_DOCUMENTS_DIR=$home/Documents
export QT_QPA_PLATFORM=xcb
(cd "$program_dir" && exec ./vemo_proj) >/dev/null 2>&1 &
program_pid=$!

window=
for _ in $(seq 100); do
  window=$(xdotool search --pid "$program_pid" --onlyvisible 2>/dev/null | head -1 || true)
  [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || { echo "play_cpu: the program showed no window" >&2; exit 1; }
sleep 1
printf '%s' "$character" | xclip -selection clipboard -i
sleep 1.5

# CPU time of a process in microseconds: the scheduler's run time of all its threads
# (nanoseconds, unlike the 10-ms ticks of utime and stime).
ticks() { cat /proc/"$1"/task/*/schedstat | awk '{ t += $1 } END { printf "%d\n", t / 1000 }'; }
both() { echo $(($(ticks "$program_pid") + $(ticks "$xvfb_pid"))); }
hz=1000000

# The replay button: the third of the six buttons under the pad, found from the window's
# place (see VEMO_REPLAY_AT to give it by hand as "x y" inside the window).
read -r replay_x replay_y <<<"${VEMO_REPLAY_AT:-}"
if [ -z "${replay_x:-}" ]; then
  echo "play_cpu: set VEMO_REPLAY_AT=\"x y\" (the replay button inside the window)" >&2
  exit 1
fi

idle_start=$(both)
sleep 2
idle_rate=$(( $(both) - idle_start ))  # ticks in 2 s

results=()
for r in $(seq "$repetitions"); do
  start=$(both)
  start_program=$(ticks "$program_pid")
  xdotool mousemove --window "$window" "$replay_x" "$replay_y" click 1
  # A whole play and then some: the window is fixed, as a play has quiet moments (its pauses)
  # that cannot be told from its end, and the idle rate is taken off.
  sleep "$play_seconds"
  now=$(both)
  idle=$((idle_rate * play_seconds / 2))
  ms=$(( (now - start - idle) * 1000 / hz ))
  program_ms=$(( ($(ticks "$program_pid") - start_program) * 1000 / hz ))
  echo "play $r: $ms ms CPU (program $program_ms ms + X server $((ms - program_ms)) ms)" \
    "in ${play_seconds} s; idle rate $((idle_rate * 1000 / hz / 2)) ms/s"
  results+=("$ms")
done
printf '%s\n' "${results[@]}" | sort -n | awk '{ a[NR] = $1 } END { print "median: " a[int((NR + 1) / 2)] " ms" }'

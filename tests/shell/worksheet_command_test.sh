#!/usr/bin/env bash
# The real vemo_proj writing a worksheet from the command line in a fresh home, without a
# display: the PDF is made with the settings last chosen (the header's text, the compact
# layout's pages), a folder that does not exist gives exit status 1 and a message naming
# the file, and characters without strokes are named. Run by ctest.
set -euo pipefail
program=$1
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export HOME=$home XDG_CONFIG_HOME=$home/.config XDG_DOCUMENTS_DIR=$home/Documents
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
lesson="永字八法書寫大小上下中人口"  # 13 characters

"$program" --worksheet "$home/full.pdf" "$lesson"
pdfinfo "$home/full.pdf" | grep -q '^Pages: *4$' || { pdfinfo "$home/full.pdf"; exit 1; }
text=$(pdftotext "$home/full.pdf" -)
grep -q 'Practice Sheet' <<<"$text" || { echo "no header in: $text"; exit 1; }
grep -q '永字八法' <<<"$text" || { echo "no footer in: $text"; exit 1; }

# The settings the dialog keeps: the compact layout puts twelve characters on a page.
conf="$home/Documents/scv user data/conf"
[ -d "$conf" ]
printf 'compact=1\r\ntitle=Lesson 3\r\n' >"$conf/worksheet.cfg"
"$program" --worksheet "$home/compact.pdf" "$lesson"
pdfinfo "$home/compact.pdf" | grep -q '^Pages: *2$' || { pdfinfo "$home/compact.pdf"; exit 1; }
pdftotext "$home/compact.pdf" - | grep -q 'Lesson 3'

# A folder that does not exist: status 1, the file named, nothing written.
if "$program" --worksheet "$home/missing/x.pdf" "$lesson" 2>"$home/err.txt"; then
  echo "a sheet into a missing folder succeeded"; exit 1
fi
grep -q "$home/missing/x.pdf" "$home/err.txt" || { cat "$home/err.txt"; exit 1; }
[ ! -e "$home/missing" ]

# Characters without strokes (㐀 of CJK Extension A is not in the data) are named; the rest
# is written, and the status (3) says that the sheet lacks some.
status=0
"$program" --worksheet "$home/partial.pdf" "永㐀" 2>"$home/err.txt" || status=$?
[ "$status" = 3 ] || { echo "a partial sheet gave exit $status, not 3"; exit 1; }
grep -q "㐀" "$home/err.txt" || { cat "$home/err.txt"; exit 1; }
pdfinfo "$home/partial.pdf" | grep -q '^Pages: *1$'
# One table of command lines, run from another working folder (the program's changes of its
# own folder must not move a relative path): the exit status, a word the error output must
# hold ("" for none), and the file that must be there afterwards ("" for none). No run may
# open a window or wait: a display is set, and each run has a time limit.
work=$home/work
mkdir -p "$work"
check() {
  local want_status=$1 want_said=$2 want_file=$3
  shift 3
  rm -f "$work"/*.pdf "$home"/abs.pdf
  local status=0
  (cd "$work" && DISPLAY=:9999 timeout 60 "$program" "$@") >"$home/out.txt" 2>"$home/err.txt" ||
    status=$?
  if [ "$status" != "$want_status" ]; then
    echo "$*: exit $status, not $want_status"; cat "$home/err.txt"; exit 1
  fi
  if [ -n "$want_said" ] && ! grep -qF -- "$want_said" "$home/err.txt" "$home/out.txt"; then
    echo "$*: \"$want_said\" not said:"; cat "$home/err.txt" "$home/out.txt"; exit 1
  fi
  if [ -n "$want_file" ] && ! pdfinfo "$want_file" >/dev/null 2>&1; then
    echo "$*: no sheet $want_file"; exit 1
  fi
  if [ -z "$want_file" ] && ls "$work"/*.pdf >/dev/null 2>&1; then
    echo "$*: a sheet was written:" "$work"/*.pdf; exit 1
  fi
}
#     status said                 file                  arguments
check 2      "usage:"             ""                    --worksheet
check 2      "usage:"             ""                    --worksheet a.pdf
check 2      "usage:"             ""                    --worksheet --worksheet
check 2      "usage:"             ""                    --worksheet --worksheet 永
check 2      "usage:"             ""                    --worksheet a.pdf 永 --frobnicate
check 2      "usage:"             ""                    --frobnicate
check 2      "usage:"             ""                    a.pdf 永
check 0      "usage:"             ""                    --help
check 0      "vemo_proj 0"        ""                    --version
check 0      ""                   "$work/lesson.pdf"    --worksheet lesson.pdf 永字八法
check 0      ""                   "$work/two.pdf"       --worksheet two.pdf 永 字
check 0      ""                   "$work/sub.pdf"       --worksheet ./sub.pdf 永
check 0      ""                   "$home/abs.pdf"       --worksheet "$home/abs.pdf" 永
# Characters beyond the BMP are Han characters the database lacks: named, never dropped.
check 3      "𠀁"                 "$work/wide.pdf"      --worksheet wide.pdf 好𠀁
check 1      "𪚥"                 ""                    --worksheet none.pdf 𠀁𪚥
check 1      "No practice sheet"  ""                    --worksheet none.pdf 𠀁𪚥
check 1      "No practice sheet"  ""                    --worksheet none.pdf "  abc 123 "
check 1      "No practice sheet"  ""                    --worksheet none.pdf ""
echo "worksheet command: ok"

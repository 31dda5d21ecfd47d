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
# is written.
"$program" --worksheet "$home/partial.pdf" "永㐀" 2>"$home/err.txt"
grep -q "㐀" "$home/err.txt" || { cat "$home/err.txt"; exit 1; }
pdfinfo "$home/partial.pdf" | grep -q '^Pages: *1$'
echo "worksheet command: ok"

#!/usr/bin/env bash
# Builds everything and starts vemo_proj from build/program/. Without a display it runs the
# program on a virtual X server, copies a character to the clipboard from another X client,
# and saves a screenshot to build/screenshot.png (and build/screenshot-scale2.png at 200 %).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh
if [ -n "${DISPLAY:-}" ]; then
  exec build/program/vemo_proj
fi
exec xvfb-run -a -s "-screen 0 1280x1024x24" scripts/headless-run.sh build/program/vemo_proj build/screenshot.png

#!/usr/bin/env bash
# Builds everything and shows the finished program folder.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh
echo "Program folder build/program:"
ls -l build/program

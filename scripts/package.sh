#!/usr/bin/env bash
# Builds everything and makes the Debian package build/vemo-proj_<version>_<arch>.deb.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh
cmake --build build --target deb
ls -l build/vemo-proj_*.deb

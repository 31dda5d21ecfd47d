#!/usr/bin/env bash
# Builds the released program - hardened with the flags of dpkg-buildflags - in
# build-release/ and makes the Debian package build-release/vemo-proj_<version>_<arch>.deb.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
generator=()
[ -f build-release/CMakeCache.txt ] || generator=(-G Ninja)
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B build-release "${generator[@]}" "${launcher[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVEMO_HARDEN=ON >/dev/null
cmake --build build-release --parallel "$(nproc)"
cmake --build build-release --target deb
ls -l build-release/vemo-proj_*.deb

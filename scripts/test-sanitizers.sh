#!/usr/bin/env bash
# Builds everything a second time, with AddressSanitizer and UndefinedBehaviorSanitizer,
# into build-asan/ and runs every test there. Any report of either fails its test.
# Leaks are checked too; scripts/lsan.supp names the few that belong to system libraries.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
generator=()
[ -f build-asan/CMakeCache.txt ] || generator=(-G Ninja)
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
# A build type of its own, so that only these flags apply: light optimisation keeps the
# build and the tests quick, line tables give the reports their places.
sanitize="-O1 -g1 -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
cmake -S . -B build-asan "${generator[@]}" "${launcher[@]}" \
  -DCMAKE_BUILD_TYPE=Sanitize \
  -DCMAKE_C_FLAGS="$sanitize" -DCMAKE_CXX_FLAGS="$sanitize" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
  -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON >/dev/null
cmake --build build-asan --parallel "$(nproc)"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:check_initialization_order=1"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
ctest --test-dir build-asan --output-on-failure --parallel "$(nproc)" "$@"

#!/usr/bin/env bash
# Builds the libFuzzer harnesses of tests/fuzz into build-fuzz/ and runs them.
#
#   scripts/fuzz.sh [SECONDS] [HARNESS...]   search each harness for SECONDS (default 60),
#                                            one after the other; prints a table
#   scripts/fuzz.sh --regress [HARNESS...]   run each harness once over its committed corpus
#                                            (no search); fails when any input crashes
#
# HARNESS names are those of tests/fuzz without "fuzz_" (wrt, package, ...); none means all.
# FUZZ_RUNS=N stops a search harness after N executions, even before its time is up.
#
# A search keeps what it finds in build-fuzz/corpus/<harness>/ (the committed seeds in
# tests/fuzz/corpus/<harness>/ are read, never written) and every crash, timeout or
# out-of-memory input in build-fuzz/artifacts/<harness>/. Copy a fixed crash's input into
# tests/fuzz/corpus/<harness>/ so that the regression run keeps it fixed.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

mode=search
seconds=60
if [[ ${1:-} == --regress ]]; then
  mode=regress
  shift
elif [[ ${1:-} =~ ^[0-9]+$ ]]; then
  seconds=$1
  shift
fi

# What the libraries need, then clang with the libFuzzer and sanitizer runtimes.
scripts/deps.sh >/dev/null
need=()
command -v clang++ >/dev/null || need+=(clang)
[ -n "$(ls /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a 2>/dev/null)" ] ||
  need+=(libclang-rt-14-dev)
if ((${#need[@]})); then
  echo "fuzz: installing ${need[*]}"
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${need[@]}"
fi

build=build-fuzz
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
if [ ! -f $build/CMakeCache.txt ]; then
  cmake -S . -B $build -G Ninja -DVEMO_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ "${launcher[@]}" >/dev/null
fi
cmake --build $build --target fuzzers --parallel "$(nproc)"

harnesses=("$@")
if ((${#harnesses[@]} == 0)); then
  for f in tests/fuzz/fuzz_*.cpp; do
    n=$(basename "$f" .cpp)
    harnesses+=("${n#fuzz_}")
  done
fi

# What a crashed harness left in /dev/shm (its process is gone).
clean_shm() {
  local d pid
  for d in /dev/shm/vemo_fuzz_"$1"_*; do
    [ -d "$d" ] || continue
    pid=${d##*_}
    kill -0 "$pid" 2>/dev/null || rm -rf "$d"
  done
}

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:allocator_may_return_null=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export QT_QPA_PLATFORM=offscreen

# Seeds that are made, not kept: small files of formats whose only real example is derived
# data (the handwriting data, the readings, the Kai glyphs).
python3 tests/fuzz/make_seeds.py --fixtures "$build/seeds"

if [[ $mode == regress ]]; then
  failed=()
  for h in "${harnesses[@]}"; do
    corpus=tests/fuzz/corpus/$h
    mapfile -t inputs < <(find "$corpus" "$build/seeds/$h" -type f 2>/dev/null | sort)
    if ((${#inputs[@]} == 0)); then
      echo "fuzz: $h has no corpus in $corpus" >&2
      failed+=("$h")
      continue
    fi
    log=$build/regress-$h.log
    if $build/fuzz/fuzz_"$h" -rss_limit_mb=2048 -timeout=10 "${inputs[@]}" >"$log" 2>&1; then
      printf 'fuzz: %-11s %4d inputs, no crash\n' "$h" "${#inputs[@]}"
    else
      printf 'fuzz: %-11s FAILED (see %s)\n' "$h" "$log"
      tail -n 30 "$log" >&2
      failed+=("$h")
    fi
    clean_shm "$h"
  done
  if ((${#failed[@]})); then
    echo "fuzz: regression failed: ${failed[*]}" >&2
    exit 1
  fi
  exit 0
fi

rows=()
for h in "${harnesses[@]}"; do
  work=$build/corpus/$h
  artifacts=$build/artifacts/$h
  mkdir -p "$work" "$artifacts"
  seeds=()
  [ -d tests/fuzz/corpus/$h ] && seeds=(tests/fuzz/corpus/$h)
  [ -d "$build/seeds/$h" ] && seeds+=("$build/seeds/$h")
  dict=()
  [ -f tests/fuzz/dict/$h.dict ] && dict=(-dict=tests/fuzz/dict/$h.dict)
  runs=()
  [ -n "${FUZZ_RUNS:-}" ] && runs=(-runs="$FUZZ_RUNS")
  marker=$build/started-$h
  touch "$marker"

  # A crash ends a libFuzzer run: start again for the rest of the time, so that one fault
  # does not hide the others.
  executions=0
  start=$(date +%s)
  while :; do
    left=$((seconds - ($(date +%s) - start)))
    ((left > 0)) || break
    log=$build/search-$h.log
    status=0
    $build/fuzz/fuzz_"$h" -max_total_time=$left -rss_limit_mb=2048 -timeout=10 \
      -print_final_stats=1 -artifact_prefix="$root/$artifacts/" "${dict[@]}" "${runs[@]}" \
      "$work" "${seeds[@]}" >"$log" 2>&1 || status=$?
    n=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
    if [ -z "$n" ]; then  # a crash: no final stats, the last status line counts
      n=$(grep -oE '^#[0-9]+' "$log" | tail -n 1 | tr -d '#')
    fi
    executions=$((executions + ${n:-0}))
    clean_shm "$h"
    ((status != 0)) || break
    [ -n "${FUZZ_RUNS:-}" ] && ((executions >= FUZZ_RUNS)) && break
    cp "$log" "$build/crash-$h-$(date +%s).log"
  done
  took=$(($(date +%s) - start))
  count() { find "$artifacts" -type f -name "$1-*" -newer "$marker" | wc -l; }
  crashes=$(count crash)
  timeouts=$(count timeout)
  ooms=$(count oom)
  leaks=$(count leak)
  ((took > 0)) || took=1
  rows+=("$(printf '%-11s %6d %12d %8d %8d %9d %5d %5d' "$h" "$took" "$executions" \
    $((executions / took)) "$crashes" "$timeouts" "$ooms" "$leaks")")
  echo "fuzz: $h: $executions executions in ${took}s; $crashes crashes, $timeouts timeouts, $ooms OOMs, $leaks leaks"
done

echo
printf '%-11s %6s %12s %8s %8s %9s %5s %5s\n' harness secs executions exec/s crashes timeouts ooms leaks
for r in "${rows[@]}"; do echo "$r"; done

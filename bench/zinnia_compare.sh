#!/usr/bin/env bash
# Debian's Zinnia over the synthetic handwriting of bench_recognition (docs/PERFORMANCE.md).
# Needs a built tree (build/) and: apt-get install libzinnia-dev tegaki-zinnia-simplified-chinese
set -euo pipefail
cd "$(dirname "$0")/.."
out=build/bench/zinnia_compare
c++ -std=c++20 -O2 -fPIC bench/zinnia_compare.cpp -Iapp \
  $(pkg-config --cflags Qt6Core zinnia) -o "$out" \
  build/app/recognition/librecognition.a build/app/recognition/librecognition_hand.a \
  build/app/practice/libpractice.a build/app/chardata/libchardata.a \
  build/app/platform/libplatform.a $(pkg-config --libs Qt6Core Qt6Gui zinnia icu-uc zlib)
"$out" build/program /usr/share/tegaki/models/zinnia/handwriting-zh_CN.model

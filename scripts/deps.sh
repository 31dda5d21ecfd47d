#!/usr/bin/env bash
# Installs everything the build, the program and the tests need on Debian 12,
# and fetches the stroke data package into a cache outside the repository.
# Safe to run again: it only installs what is missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git ccache
  qt6-base-dev qt6-base-dev-tools libqt6svg6 qt6-qpa-plugins libxcb1-dev
  zlib1g-dev libbz2-dev libjpeg62-turbo-dev libgif-dev libicu-dev libstb-dev
  libbenchmark-dev libwayland-dev libwayland-bin
  libqt6sql6-sqlite  # the study records
  fonts-arphic-ukai fonts-arphic-gkai00mp fonts-arphic-uming fonts-liberation2
  fonts-wqy-microhei unicode-data
  xvfb xauth xclip x11-apps x11-utils imagemagick gifsicle desktop-file-utils openbox xdotool
  cmark-gfm poppler-utils appstream dpkg-dev lintian
  sway wl-clipboard  # the Wayland clipboard test: its compositor (headless), and wl-copy
  nodejs npm ca-certificates
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
# node and npm may come from outside Debian (e.g. a preinstalled toolchain).
if command -v node >/dev/null && command -v npm >/dev/null; then
  tmp=()
  for p in "${missing[@]}"; do [[ $p == nodejs || $p == npm ]] || tmp+=("$p"); done
  missing=("${tmp[@]}")
fi

if ((${#missing[@]})); then
  echo "deps: installing ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# Stroke data: hanzi-writer-data, unpacked once into a cache outside git.
HWD_VERSION=2.0.1
CACHE_DIR="${VEMO_CACHE_DIR:-$HOME/.cache/vemo}"
HWD_DIR="$CACHE_DIR/hanzi-writer-data-$HWD_VERSION"
if [ ! -f "$HWD_DIR/.complete" ]; then
  echo "deps: fetching hanzi-writer-data@$HWD_VERSION"
  rm -rf "$HWD_DIR" && mkdir -p "$HWD_DIR"
  (cd "$HWD_DIR" && npm pack --silent "hanzi-writer-data@$HWD_VERSION" >/dev/null \
     && tar -xzf "hanzi-writer-data-$HWD_VERSION.tgz" && rm -f "hanzi-writer-data-$HWD_VERSION.tgz")
  touch "$HWD_DIR/.complete"
fi
echo "deps: stroke data in $HWD_DIR/package"

# The reference implementation of the study scheduler, which its test compares against.
FSRS_VERSION=5.4.2
FSRS_DIR="$CACHE_DIR/ts-fsrs-$FSRS_VERSION"
if [ ! -f "$FSRS_DIR/.complete" ]; then
  echo "deps: fetching ts-fsrs@$FSRS_VERSION"
  rm -rf "$FSRS_DIR" && mkdir -p "$FSRS_DIR"
  (cd "$FSRS_DIR" && npm pack --silent "ts-fsrs@$FSRS_VERSION" >/dev/null \
     && tar -xzf "ts-fsrs-$FSRS_VERSION.tgz" && rm -f "ts-fsrs-$FSRS_VERSION.tgz")
  touch "$FSRS_DIR/.complete"
fi

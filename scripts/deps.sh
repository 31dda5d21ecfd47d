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

CACHE_DIR="${VEMO_CACHE_DIR:-$HOME/.cache/vemo}"

# An npm package, unpacked once into $CACHE_DIR/<name>-<version>/package, outside git.
fetch_npm_package() {
  local name=$1 version=$2
  local dir="$CACHE_DIR/$name-$version"
  if [ ! -f "$dir/.complete" ]; then
    echo "deps: fetching $name@$version"
    rm -rf "$dir" && mkdir -p "$dir"
    (cd "$dir" && npm pack --silent "$name@$version" >/dev/null \
       && tar -xzf "$name-$version.tgz" && rm -f "$name-$version.tgz")
    touch "$dir/.complete"
  fi
}

# Stroke data.
HWD_VERSION=2.0.1
fetch_npm_package hanzi-writer-data "$HWD_VERSION"
echo "deps: stroke data in $CACHE_DIR/hanzi-writer-data-$HWD_VERSION/package"

# The reference implementation of the study scheduler, which its test compares against.
fetch_npm_package ts-fsrs 5.4.2

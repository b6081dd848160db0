#!/usr/bin/env bash
# Installs the Debian packages Vantreel needs to build and run, and with
# --tests those the test suite needs as well. Installs only what is missing.
# librsvg2-bin draws the icon's sizes and dpkg-dev's dpkg-shlibdeps finds the
# Debian package's dependencies; the package test checks the package with
# lintian, desktop-file-utils and appstream.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-base-private-dev qt6-base-dev-tools qt6-svg-dev qt6-webengine-dev qt6-webengine-dev-tools
  libgl-dev libespeak-ng-dev espeak-ng-data libasound2-dev libicu-dev
  libqt6sql6-sqlite libsqlite3-dev libxml2-dev
  libwebkit2gtk-4.1-dev libgtk-3-dev
  fonts-dejavu-core
  xvfb xauth xdotool imagemagick openbox procps x11-utils
  librsvg2-bin dpkg-dev openssl
)
if [[ "${1:-}" == "--tests" ]]; then
  packages+=(libgtest-dev libgmock-dev lintian desktop-file-utils appstream openssl)
  # The accessibility test: a session bus, the desktop's accessibility bus
  # and registry, and Debian's Python binding to read it.
  packages+=(dbus-daemon at-spi2-core python3 python3-pyatspi)
  # The fuzz targets (scripts/fuzz.sh): clang with libFuzzer and the sanitizers.
  packages+=(clang libclang-rt-14-dev)
  # The engine's PDF read back as text (pdftotext).
  packages+=(poppler-utils)
fi

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done
if ((${#missing[@]} > 0)); then
  echo "Installing: ${missing[*]}"
  sudo=()
  if [[ $(id -u) -ne 0 ]]; then
    sudo=(sudo)
  fi
  "${sudo[@]}" apt-get update -q
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# Libraries from the npm registry that the build embeds (reading/): Mozilla's
# Readability finds a page's article, DOMPurify cleans the article's HTML for
# the reader view. Each is fetched at a pinned version with the machine's own
# npm (Debian's npm package conflicts with the installed Node.js), checked
# against the integrity written here, and unpacked into the cache folder that
# CMake reads (VANTREEL_NPM_DIR).
npm_dir=${VANTREEL_NPM_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/vantreel/npm}
fetch_npm() {
  local name=$1 version=$2 integrity=$3 folder=$4
  shift 4
  local target=$npm_dir/$folder
  if [[ -f $target/.integrity ]] && [[ $(cat "$target/.integrity") == "$integrity" ]]; then
    return 0
  fi
  if ! command -v npm >/dev/null; then
    echo "npm is needed to fetch $name@$version: install Node.js with its npm" >&2
    exit 1
  fi
  local work
  work=$(mktemp -d)
  (cd "$work" && npm pack --silent "$name@$version" >/dev/null)
  local tarball
  tarball=$(ls "$work"/*.tgz)
  local actual
  actual="sha512-$(openssl dgst -sha512 -binary "$tarball" | base64 -w0)"
  if [[ $actual != "$integrity" ]]; then
    echo "$name@$version does not match its pinned integrity (got $actual)" >&2
    rm -rf "$work"
    exit 1
  fi
  tar -xzf "$tarball" -C "$work"
  rm -rf "$target"
  mkdir -p "$target"
  local file
  for file in "$@"; do
    cp "$work/package/$file" "$target/"
  done
  echo "$integrity" >"$target/.integrity"
  rm -rf "$work"
}
fetch_npm @mozilla/readability 0.6.0 \
  sha512-juG5VWh4qAivzTAeMzvY9xs9HY5rAcr2E4I7tiSSCokRFi7XIZCAu92ZkSTsIj1OPceCifL3cpfteP3pDT9/QQ== \
  readability-0.6.0 Readability.js LICENSE.md
fetch_npm dompurify 3.5.1 \
  sha512-9fRTM0QJhaSDzR2y4Ym59AW3J3wvNIsQrFQmDilCsExEA/Daks2t5UXh75tE38PB7v8S2/3+JP1UT89Zo9YvEg== \
  dompurify-3.5.1 dist/purify.js LICENSE

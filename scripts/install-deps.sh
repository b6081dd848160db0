#!/usr/bin/env bash
# Installs the Debian packages Vantreel needs to build and run, and with
# --tests those the test suite needs as well. Installs only what is missing.
# librsvg2-bin draws the icon's sizes and dpkg-dev's dpkg-shlibdeps finds the
# Debian package's dependencies; the package test checks the package with
# lintian, desktop-file-utils and appstream.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-webengine-dev qt6-webengine-dev-tools
  libgl-dev libespeak-ng-dev espeak-ng-data libasound2-dev libicu-dev
  libqt6sql6-sqlite libxml2-dev
  fonts-dejavu-core
  xvfb xauth xdotool imagemagick openbox procps
  librsvg2-bin dpkg-dev
)
if [[ "${1:-}" == "--tests" ]]; then
  packages+=(libgtest-dev libgmock-dev lintian desktop-file-utils appstream openssl)
  # The accessibility test: a session bus, the desktop's accessibility bus
  # and registry, and Debian's Python binding to read it.
  packages+=(dbus-daemon at-spi2-core python3 python3-pyatspi)
fi

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done
if ((${#missing[@]} == 0)); then
  exit 0
fi

echo "Installing: ${missing[*]}"
sudo=()
if [[ $(id -u) -ne 0 ]]; then
  sudo=(sudo)
fi
"${sudo[@]}" apt-get update -q
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"

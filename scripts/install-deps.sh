#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need. Idempotent: when
# everything is present it only checks and returns.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config ccache
  libgsf-1-dev libxml2-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  nlohmann-json3-dev libcli11-dev
  python3 python3-olefile
  locales
  # the window: Qt 6 with WebEngine, the web channel, D-Bus, printing (and reading PDF to
  # print the report), SVG and serial ports
  qt6-base-dev qt6-webengine-dev qt6-webchannel-dev qt6-svg-dev qt6-serialport-dev qt6-pdf-dev
  fonts-dejavu-core
  # the window's tests and the run command: a session bus, a virtual display, the desktop
  # database tools the registration runs
  dbus dbus-daemon libglib2.0-bin xvfb xauth shared-mime-info desktop-file-utils
  # the report's tests read its PDF back (pdftotext, pdftoppm, pdfinfo)
  poppler-utils
  # the package test: building the .deb, its metadata, manual pages and lintian
  dpkg-dev appstream man-db lintian
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# A comma-decimal locale, so the tests can prove that numbers ignore the user's locale.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  $SUDO localedef -i de_DE -f UTF-8 de_DE.UTF-8
fi

#!/usr/bin/env bash
# Installs the Debian packages the build, the program and the tests need.
# Idempotent: does nothing when every package is already there.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libqt6sql6-psql
  qt6-svg-dev libqt6svg6 qt6-translations-l10n tango-icon-theme
  libgl-dev libxkbcommon-dev libx11-dev
  libxlsxwriter-dev libzint-dev qtkeychain-qt6-dev
  libbenchmark-dev libarchive-dev libcurl4-openssl-dev pxlib-dev
  python3-aiosmtpd xdg-utils poppler-utils zbar-tools
  postgresql postgresql-contrib
  sqlite3 libsqlite3-dev libpq-dev
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if ((${#missing[@]})); then
  echo "Instalando paquetes: ${missing[*]}"
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

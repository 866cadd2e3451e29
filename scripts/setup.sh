#!/usr/bin/env bash
# Installs every build and test dependency from Debian packages. Safe to run again:
# when everything is present it installs nothing. Needs root (or sudo) on a fresh machine.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config ccache
  python3
  libbox2d-dev
  libsdl2-dev libsdl2-ttf-dev
  nlohmann-json3-dev
  libcurl4-openssl-dev
  libcpp-httplib-dev libssl-dev
  libsqlite3-dev
  libstb-dev
  libutf8proc-dev
  googletest libgtest-dev libgmock-dev
  libbenchmark-dev
  fonts-dejavu-core fonts-dejavu-extra
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"

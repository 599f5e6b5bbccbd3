#!/usr/bin/env bash
# Installs every Debian package the project needs (run as root, or with sudo at hand), or only
# the packages named as arguments. Quiet and quick when everything is already there.
set -euo pipefail

packages=("$@")
[ $# -gt 0 ] || packages=(
  cmake ninja-build g++ clang libclang-rt-14-dev clang-format pkg-config
  qt6-base-dev libqcustomplot-dev libqcustomplot2.1-qt6
  googletest libgtest-dev libbenchmark-dev libmuparser-dev libsqlite3-dev libxxhash-dev
  libpq-dev postgresql
  xvfb xauth fonts-dejavu-core fonts-liberation
  dpkg-dev file lintian desktop-file-utils appstream
)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq -o DPkg::Lock::Timeout=600 --no-install-recommends "${missing[@]}" >/dev/null

#!/usr/bin/env bash
# Installs every Debian package the project needs (run as root, or with sudo at hand), or only
# the packages named as arguments. Quiet and quick when everything is already there.
set -euo pipefail

packages=("$@")
[ $# -gt 0 ] || packages=(
  cmake ninja-build g++ clang libclang-rt-14-dev clang-format pkg-config
  qt6-base-dev libqcustomplot-dev libqcustomplot2.1-qt6
  googletest libgtest-dev libbenchmark-dev libmuparser-dev libsqlite3-dev sqlite3 libxxhash-dev
  libpq-dev postgresql openssl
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
install() {
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq -o DPkg::Lock::Timeout=600 \
    --no-install-recommends "$@" >/dev/null
}
# The tests start a throwaway server of their own: the package's own cluster would only be one
# more server left on the machine, so it is not made.
if [[ " ${missing[*]} " == *" postgresql "* ]]; then
  install postgresql-common
  $sudo sed -i 's/^#\?\s*create_main_cluster\s*=.*/create_main_cluster = false/' \
    /etc/postgresql-common/createcluster.conf
fi
install "${missing[@]}"

#!/usr/bin/env bash
# Builds the viewer's Debian package with CPack and checks it with lintian, desktop-file-validate
# and appstreamcli. scripts/package.sh [BUILD_FOLDER]: default build/release (the tree
# scripts/run.sh builds); a folder that is already configured is reused as it is.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
folder="${1:-build/release}"
if [ ! -f "$folder/CMakeCache.txt" ]; then
  cmake -S . -B "$folder" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUOLAR_BENCHMARKS=OFF \
    >/dev/null
fi
cmake --build "$folder" --target quolar-viewer desktop_files docs
rm -rf "$folder/package"
cpack --config "$folder/CPackConfig.cmake" -G DEB >"$folder/cpack.log" || {
  cat "$folder/cpack.log"
  exit 1
}
deb="$(echo "$folder"/package/*.deb)"

echo "== lintian"
lintian --fail-on error --info "$deb"
contents="$(mktemp -d)"
trap 'rm -rf "$contents"' EXIT
dpkg-deb -x "$deb" "$contents"
echo "== desktop-file-validate"
desktop-file-validate "$contents"/usr/share/applications/*.desktop
echo "== appstreamcli validate"
appstreamcli validate --no-net "$contents"/usr/share/metainfo/*.metainfo.xml
echo "$deb"

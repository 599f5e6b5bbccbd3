#!/usr/bin/env bash
# Sets up, builds and starts the viewer on the bundled sample logs. Without a display the window
# is rendered offscreen to a PNG whose path is printed. Only the viewer is built, not the tests.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUOLAR_BENCHMARKS=OFF >/dev/null
cmake --build build/release --target quolar-viewer
viewer=build/release/bin/quolar-viewer
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$viewer" samples/pass_rt.log
fi
picture="$PWD/build/quolar-viewer.png"
QT_QPA_PLATFORM=offscreen "$viewer" --screenshot "$picture" samples/pass_rt.log >/dev/null
echo "No display: the window with the sample logs was rendered to $picture"

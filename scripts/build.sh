#!/usr/bin/env bash
# Configures and builds one build folder: scripts/build.sh FOLDER [extra CMake arguments].
set -euo pipefail
cd "$(dirname "$0")/.."
folder="$1"
shift
cmake -S . -B "$folder" -G Ninja -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" "$@" >/dev/null
cmake --build "$folder"

#!/usr/bin/env bash
# Renders the manual's pictures with the freshly built viewer, offscreen, so that they always show
# the program as it is built:
#   docs/render-pictures.sh VIEWER SAMPLEGEN SAMPLES_FOLDER PICTURES_FOLDER WORK_FOLDER
# The archive's views need a mission of many days and two stations, which the bundled samples (one
# pass) are not: the project's generator writes a small one and the viewer imports it.
set -euo pipefail
# Absolute paths, since the pictures of the sample logs are taken from the samples' parent folder.
viewer="$(realpath "$1")" samplegen="$(realpath "$2")" samples="$(realpath "$3")"
pictures="$(realpath -m "$4")" work="$(realpath -m "$5")"

rm -rf "$work"
mkdir -p "$work" "$pictures"
# No display needed; the user's own settings and archive are neither read nor touched.
export QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" \
  XDG_CACHE_HOME="$work/cache" ASAN_OPTIONS=detect_leaks=0

# Runs one command; its chatter stays out of the build's output unless it fails.
step() {
  local output
  if ! output="$("$@" 2>&1)"; then
    printf 'failed: %s\n%s\n' "$*" "$output" >&2
    exit 1
  fi
}

archive="$work/mission.sqlite"
step "$samplegen" --out "$work/mission" --station-sets 60 --frames 20000
step "$viewer" --import "$work/mission" --archive "$archive"

# From the samples' parent, so that the status line names the log as samples/pass_rt.log and no
# folder of the build machine shows in the picture.
cd "$(dirname "$samples")"
pass="$(basename "$samples")/pass_rt.log"
step "$viewer" --screenshot "$pictures/main-window.png" --field 8 "$pass"
step "$viewer" --screenshot "$pictures/chart-window.png" \
  --chart-window "PanelVoltX,PanelVoltY;BattVolt0;WOD:Battery Temp" "$pass"
step "$viewer" --screenshot "$pictures/passes-window.png" --archive "$archive" --passes-window
step "$viewer" --screenshot "$pictures/pass-comparison.png" --archive "$archive" \
  --compare-passes 1,2,3 --chart-window BattVolt0
step "$viewer" --screenshot "$pictures/whole-mission.png" --archive "$archive" \
  --chart-window "BattVolt0;WOD:Battery Temp" --time-axis

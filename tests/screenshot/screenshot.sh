#!/bin/sh
# Starts the real program on the default case under a virtual X server, lets it
# grab its own window after the first paint (VANTREL_SCREENSHOT) and checks the
# picture. Usage: screenshot.sh PROGRAM SHOT_TOOL OUTPUT_DIR
set -eu
# Its own program: no hand-off to a program the user runs.
export VANTREL_NO_SINGLE_INSTANCE=1
prog=$1 tool=$2 out=$3
mkdir -p "$out"
here=$(cd "$(dirname "$0")" && pwd)
export LSAN_OPTIONS="suppressions=$here/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
rm -f "$out/default.png" "$out/default.png.geometry"
export XDG_CONFIG_HOME="$out/config"   # a fresh profile: default settings
rm -rf "$XDG_CONFIG_HOME"
"$tool" make "$out/default.vtl"
VANTREL_SCREENSHOT="$out/default.png" timeout 120 \
    xvfb-run -a -s "-screen 0 1280x1024x24" "$prog" "$out/default.vtl"
QT_QPA_PLATFORM=offscreen "$tool" check "$out/default.vtl" "$out/default.png"

#!/usr/bin/env bash
# Builds the program and starts it on the bundled example.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build
if [ -x build/shell/korvanel ]; then
  cd examples/demo
  if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display here: run it under Xvfb instead, e.g. xvfb-run -a $0" >&2
    exit 1
  fi
  exec ../../build/shell/korvanel
fi
echo "build/shell/korvanel was not built: this build tree has the desktop program turned" >&2
echo "off (KORVANEL_GUI=OFF). Run: cmake -S . -B build -DKORVANEL_GUI=ON" >&2
exit 1

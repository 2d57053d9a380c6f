#!/usr/bin/env bash
# Remakes the README's screenshots: runs the program on a copy of the demo under
# Xvfb, drives it with xdotool (File > Open demo.bin, then a few clicks) and
# grabs the window. Needs xvfb, xdotool and imagemagick.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
out=$top/docs/images
program=$top/build/shell/korvanel

for tool in xvfb-run xdotool import; do
  if ! command -v "$tool" >/dev/null; then
    echo "$tool is missing: apt-get install xvfb xauth xdotool imagemagick" >&2
    exit 1
  fi
done
if [ ! -x "$program" ]; then
  echo "$program is missing: build first (tools/run-example.sh or tools/test.sh)" >&2
  exit 1
fi

shot() {  # shot NAME ACTION...
  local name=$1; shift
  local work; work=$(mktemp -d)
  cp -r "$top/examples/demo/." "$work"
  xvfb-run -a -s "-screen 0 1280x900x24" bash -c '
    cd "$1"; program=$2; target=$3; shift 3
    "$program" & pid=$!
    sleep 2
    xdotool mousemove 20 8 click 1; sleep 0.8          # File
    xdotool mousemove 50 75 click 1; sleep 1.5         # Open
    xdotool key ctrl+a; xdotool type --delay 30 demo.bin; xdotool key Return; sleep 1.5
    for action in "$@"; do eval "$action"; sleep 0.8; done
    import -window root -crop 1100x760+0+0 "$target"
    kill $pid' _ "$work" "$program" "$out/$name.png" "$@"
  rm -rf "$work"
}

shot grid "xdotool mousemove 200 150 mousedown 1 mousemove 320 230 mouseup 1"
shot graph "xdotool mousemove 68 666 click 1"
shot boost "xdotool mousemove 287 33 click 1"

# The 3D view comes from the command-line tool, which paints through the same code.
cli=$top/build/cli/korvanel-cli
work=$(mktemp -d)
cp -r "$top/examples/demo/." "$work"
"$cli" -C "$work" open demo.bin view 3D select "Fuel Lo" 4 6 8 9 png "Fuel Lo" "$out/surface.png" 1000 620
rm -rf "$work"

#!/usr/bin/env bash
# Measures the desktop program's share of one CPU core under Xvfb: first idle with no game, then
# with a ROM opened through File > Open (the menu and the file chooser, as the end-to-end test
# does) and running at normal speed, then with the RAM toolbox open beside the game, then with all
# seven toolboxes open (Debug > Windows, as the end-to-end test opens them). The share is the program's user plus system time from
# /proc/PID/stat over a measured interval, divided by the interval. A measurement, not a test:
# it prints the figures and asserts nothing about them.
#
# Usage: tests/e2e/cpu-share.sh [BUILD_DIR] [ROM] [SECONDS]
#   BUILD_DIR default build; ROM default testroms/demos/nes15-NTSC.nes of the shared folder
#   ($VELMORA_SHARED_DIR, else ../shared next to the repository), else the bundled demo; SECONDS
#   per interval, default 20.
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
bin=$build/bin
out=$build/cpu-share
rom=${2:-}
seconds=${3:-20}
if [[ -z $rom ]]; then
  rom=${VELMORA_SHARED_DIR:-$root/../shared}/testroms/demos/nes15-NTSC.nes
  [[ -f $rom ]] || rom=$(find "$bin/rom" -maxdepth 1 -name '*.nes' | sort | head -n 1)
fi
rom=$(cd "$(dirname "$rom")" && pwd)/$(basename "$rom")

fail() {
  echo "cpu-share FAILED: $*" >&2
  exit 1
}
[[ -x $bin/velmora ]] || fail "no program at $bin/velmora (build first)"
[[ -f $rom ]] || fail "no ROM at $rom"
rm -rf "$out"
mkdir -p "$out"

source "$root/tests/e2e/xserver.sh"
start_xvfb 141 190

start_program

# Clock ticks (user + system) the program has used so far.
ticks() {
  awk '{ print $14 + $15 }' "/proc/$app_pid/stat"
}

# The share over `seconds`, in percent of one core.
measure() {
  local before after hz
  hz=$(getconf CLK_TCK)
  before=$(ticks)
  sleep "$seconds"
  kill -0 "$app_pid" 2>/dev/null || fail "the program ended while it was measured"
  after=$(ticks)
  awk -v t=$((after - before)) -v hz="$hz" -v s="$seconds" 'BEGIN { printf "%.1f", 100 * t / hz / s }'
}

win=$(wait_window '^Velmora$' 30 "$app_pid")
sleep 2
idle=$(measure)

open_rom "$rom"
sleep 2
xdotool windowfocus --sync "$win"
running=$(measure)

open_toolbox 4 ram
sleep 2
ram=$(measure)

open_toolbox 0 OAM
open_toolbox 1 palette
open_toolbox 2 Nametable
open_toolbox 3 Patterntable
open_toolbox 5 CPU
open_toolbox 6 Memory
xdotool mousemove --window "$win" 300 250  # the pointer rests on the game, over no toolbox
sleep 2
all=$(measure)

echo "velmora CPU share over ${seconds} s each: idle with no game ${idle} %," \
  "running $(basename "$rom") ${running} %, with the RAM toolbox ${ram} %," \
  "with all seven toolboxes ${all} %"

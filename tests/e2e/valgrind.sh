#!/usr/bin/env bash
# Valgrind memcheck on the desktop program under a real X server (Xvfb): opens the demo ROM through
# our menu bar and the GTK file chooser, lets it run (300 frames or more), opens and closes every
# toolbox of Debug > Windows, closes the game with Escape and quits with Escape. Fails on any
# invalid memory access and on any definite leak whose stack passes through our code (leaks
# wholly inside the system's libraries are counted, not failed).
#
# Usage: tests/e2e/valgrind.sh [BUILD_DIR]   (default: build). Not part of CTest: it takes
# minutes. Memcheck's report, screenshots and the program's output land in BUILD_DIR/valgrind/.
# PLAY_SECONDS (default 120) is how long the game runs before the toolboxes: memcheck runs the
# program at a few frames per second, so this keeps well over 300 frames inside it.
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
bin=$build/bin
out=$build/valgrind
play=${PLAY_SECONDS:-120}

fail() {
  echo "valgrind FAILED: $*" >&2
  [[ -f $bin/log.txt ]] && { echo "--- log.txt" >&2; tail -n 20 "$bin/log.txt" >&2; }
  exit 1
}

for tool in Xvfb xdotool import valgrind xdpyinfo; do
  command -v "$tool" >/dev/null || fail "$tool is not installed"
done
[[ -x $bin/velmora ]] || fail "no program at $bin/velmora (build first)"
rom=$(find "$bin/rom" -maxdepth 1 -name '*.nes' 2>/dev/null | sort | head -n 1)
[[ -n $rom ]] || fail "no demo ROM in $bin/rom"

rm -rf "$out"
mkdir -p "$out"

display=
for n in $(seq 141 190); do
  if [[ ! -e /tmp/.X11-unix/X$n && ! -e /tmp/.X$n-lock ]]; then
    display=:$n
    break
  fi
done
[[ -n $display ]] || fail "no free X display number"

xvfb_pid=
app_pid=
cleanup() {
  if [[ -n $app_pid ]] && kill -0 "$app_pid" 2>/dev/null; then kill "$app_pid" 2>/dev/null || true; fi
  if [[ -n $xvfb_pid ]]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
}
trap cleanup EXIT

Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >"$out/xvfb.out" 2>&1 &
xvfb_pid=$!
export DISPLAY=$display
for _ in $(seq 100); do
  xdpyinfo >/dev/null 2>&1 && break
  sleep 0.1
done
xdpyinfo >/dev/null 2>&1 || fail "Xvfb did not answer on $display"

export GSETTINGS_BACKEND=memory
export SDL_VIDEODRIVER=x11
export SDL_AUDIODRIVER=dummy
# Mesa's OpenGL under memcheck takes minutes for a first picture; SDL's software renderer (the
# program's own fallback when no accelerated one is offered) keeps the run to a few minutes.
export SDL_RENDER_DRIVER=software
export NO_AT_BRIDGE=1

(cd "$bin" && exec valgrind --tool=memcheck --leak-check=full --show-leak-kinds=definite \
  --errors-for-leak-kinds=definite --num-callers=40 --log-file="$out/memcheck.txt" \
  ./velmora >"$out/velmora.out" 2>&1) &
app_pid=$!

# Memcheck is slow with GTK: its file chooser takes minutes to appear.
wait_window() {
  local name=$1 id
  id=$(timeout 900 xdotool search --sync --onlyvisible --name "$name" 2>/dev/null | head -n 1) || true
  [[ -n $id ]] || { shot timeout; fail "no window named '$name' appeared within 900 s"; }
  echo "$id"
}
wait_log() {
  local pattern=$1 seconds=$2
  for _ in $(seq $((seconds * 10))); do
    grep -q "$pattern" "$bin/log.txt" 2>/dev/null && return 0
    sleep 0.1
  done
  fail "the log never said '$pattern'"
}
shot() { import -window root "$out/$1.png" || true; }

# SDL may re-create its window once the renderer is chosen (slowly, under memcheck): look again
# once the first one has settled.
wait_window '^Velmora$' >/dev/null
sleep 20
win=$(wait_window '^Velmora$')

# File > Open, the demo ROM typed into the chooser's location field.
xdotool mousemove --window "$win" 16 10 click 1
sleep 5
shot 0-file-menu
xdotool mousemove --window "$win" 30 33 click 1
wait_window '^Open$' >/dev/null
sleep 15
dialog=$(wait_window '^Open$')
xdotool windowfocus --sync "$dialog"
xdotool key --window "$dialog" ctrl+l
sleep 3
xdotool type --delay 50 "$rom"
sleep 2
xdotool key Return
wait_log 'opened' 600
sleep "$play"
shot 1-running

# Debug > Windows > each item: the first choice opens the toolbox, the second closes it. The main
# window is raised after each, so a new toolbox window never hides its menu bar.
menu_item() {
  local y=$1
  xdotool windowraise "$win"
  sleep 1
  xdotool mousemove --window "$win" 205 10 click 1
  sleep 3
  xdotool mousemove --window "$win" 225 33
  sleep 3
  xdotool mousemove --window "$win" 300 "$y"
  sleep 2
  xdotool mousemove --window "$win" 330 "$y" click 1
  sleep 5
}
items=(33 53 73 93 113 133)  # OAM, Palette, Nametable, Patterntable, RAM, CPU
for y in "${items[@]}"; do menu_item "$y"; done
sleep 10
shot 2-toolboxes
for y in "${items[@]}"; do menu_item "$y"; done
xdotool windowraise "$win"
shot 3-toolboxes-closed

# Escape closes the game, the second quits.
xdotool windowfocus --sync "$win" 2>/dev/null || true
xdotool key --window "$win" Escape
wait_log 'Emulation closed' 60
sleep 3
xdotool key --window "$win" Escape
for _ in $(seq 1200); do
  kill -0 "$app_pid" 2>/dev/null || break
  sleep 0.5
done
kill -0 "$app_pid" 2>/dev/null && fail "the program did not quit"
wait "$app_pid" || fail "the program exited with status $?"
app_pid=
cp "$bin/log.txt" "$out/log.txt"

report=$out/memcheck.txt
grep -q "ERROR SUMMARY" "$report" || fail "memcheck wrote no summary (see $report)"
# Invalid accesses anywhere fail the run.
invalid=$(grep -cE "Invalid (read|write|free)|Mismatched free|Source and destination overlap" "$report" || true)
# Definite leaks: one record per block of lines; ours when a frame names a C++ source line.
ours=$(awk '/definitely lost in loss record/ {block=1; text=""} block {text=text $0 "\n"}
  block && /^==[0-9]+== *$/ {if (text ~ /\.(cpp|h):[0-9]+\)/) n++; block=0}
  END {print n+0}' "$report")
system=$(grep -c "definitely lost in loss record" "$report" || true)
toolboxes=$(grep -ciE 'dlg|toolbox' "$bin/log.txt" || true)
grep -E "ERROR SUMMARY|definitely lost:|indirectly lost:" "$report" | sed 's/^==[0-9]*== //'
echo "invalid accesses: $invalid; definite leak records: $system, through our code: $ours"
echo "toolbox log lines: $toolboxes; log: $out/log.txt"
[[ $invalid -eq 0 ]] || fail "memcheck found invalid accesses (see $report)"
[[ $ours -eq 0 ]] || fail "memcheck found definite leaks through our code (see $report)"
echo "valgrind passed"

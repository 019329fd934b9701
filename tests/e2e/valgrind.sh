#!/usr/bin/env bash
# Valgrind memcheck on the desktop program under a real X server (Xvfb): opens the demo ROM through
# our menu bar and the GTK file chooser, lets it run (300 frames or more), opens and closes every
# toolbox of Debug > Windows, closes the game with Escape and quits with Escape. Fails on any
# invalid memory access made by our code and on any definite leak of memory our code allocated
# (reports wholly inside the system's libraries are counted and listed, not failed).
#
# Usage: tests/e2e/valgrind.sh [BUILD_DIR]   (default: build). Not part of CTest: it takes
# minutes. Memcheck's report, screenshots and the program's output land in BUILD_DIR/valgrind/.
# PLAY_SECONDS (default 240) is how long the game runs before the toolboxes: memcheck runs the
# emulation at about 6 frames per second here (the runner: 300 frames in 46 s), the desktop
# program somewhat slower, so this keeps 300 frames inside it with room to spare. Run it alone:
# the program writes log.txt in BUILD_DIR/bin, as the end-to-end test does.
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
bin=$build/bin
out=$build/valgrind
play=${PLAY_SECONDS:-240}

fail() {
  echo "valgrind FAILED: $*" >&2
  if [[ -n ${DISPLAY:-} ]]; then import -window root "$out/failed.png" 2>/dev/null || true; fi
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

# Our own X server on a display number nobody uses.
source "$root/tests/e2e/xserver.sh"
start_xvfb 141 190

program_environment
export SDL_AUDIODRIVER=dummy
# Mesa's OpenGL under memcheck takes minutes for a first picture; SDL's software renderer (the
# program's own fallback when no accelerated one is offered) keeps the run to a few minutes.
export SDL_RENDER_DRIVER=software

(cd "$bin" && exec valgrind --tool=memcheck --leak-check=full --show-leak-kinds=definite \
  --errors-for-leak-kinds=definite --num-callers=40 --log-file="$out/memcheck.txt" \
  ./velmora >"$out/velmora.out" 2>&1) &
app_pid=$!

# Memcheck is slow with GTK: its file chooser takes minutes to appear.
slow=900
wait_log() {
  local pattern=$1 seconds=$2
  for _ in $(seq $((seconds * 10))); do
    grep -q "$pattern" "$bin/log.txt" 2>/dev/null && return 0
    sleep 0.1
  done
  fail "the log never said '$pattern'"
}
shot() { import -window root "$out/$1.png" || true; }

# Start-up takes long under memcheck, and clicks sent before the program handles events are lost:
# wait until the renderer is made (SDL may re-create its window then) and the menu is drawn.
wait_window '^Velmora$' "$slow" >/dev/null
wait_log 'Renderer:' 600
sleep 20
win=$(wait_window '^Velmora$' "$slow")

# File > Open, the demo ROM typed into the chooser's location field.
xdotool mousemove --window "$win" 16 10 click 1
sleep 5
shot 0-file-menu
xdotool mousemove --window "$win" 30 33 click 1
wait_window '^Open$' "$slow" >/dev/null
sleep 15
dialog=$(wait_window '^Open$' "$slow")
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
key_that_quits "$win" Escape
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
# Memcheck's records are blocks of lines ending with an empty "==pid==" line. A record is ours when
# the frame that made the access (or the first caller of the allocator, for a leak) names one of
# our C++ source lines; system libraries carry no such line info here. Library-internal reports
# (ld.so's vectorised strncmp over-reading rpath strings, D-Bus and GTK start-up allocations kept
# for the process's life) are counted and listed, not failed: they are there without our code.
classify() {
  awk -v kind="$1" '
    function flush() {
      if (inside) {
        total++
        if (frames ~ /\.(cpp|h):[0-9]+\)/) { ours++; print text > "/dev/stderr" }
      }
      inside = 0
    }
    /^==[0-9]+== [^ ]/ && !/^==[0-9]+== +(at|by) / { flush() }
    $0 ~ kind { inside = 1; text = ""; frames = ""; n = 0 }
    inside { text = text $0 "\n" }
    inside && /^==[0-9]+== +(at|by) / { if (n < 2) frames = frames $0 "\n"; n++ }
    inside && /^==[0-9]+== *$/ { flush() }
    END { flush(); printf "%d %d\n", total + 0, ours + 0 }' "$report"
}
read -r invalid invalid_ours < <(classify "Invalid (read|write|free)|Mismatched free|overlap" 2>"$out/ours-invalid.txt")
read -r leaks leaks_ours < <(classify "definitely lost in loss record" 2>"$out/ours-leaks.txt")
grep -E "ERROR SUMMARY|definitely lost:|indirectly lost:" "$report" | sed 's/^==[0-9]*== //'
echo "invalid accesses: $invalid, by our code: $invalid_ours"
echo "definite leak records: $leaks, allocated by our code: $leaks_ours"
echo "report: $report; log: $out/log.txt"
toolbox_lines=$(grep -cE 'Toolbox .* (created|destroyed)' "$out/log.txt" || true)
echo "toolbox lines in the log: $toolbox_lines (each real toolbox logs its creation and end)"
cat "$out/ours-invalid.txt" "$out/ours-leaks.txt"
# Six toolboxes opened and closed: a run whose menu clicks all missed checked none of them.
[[ $toolbox_lines -eq 12 ]] || fail "expected 12 toolbox lines (6 created, 6 destroyed), got $toolbox_lines"
[[ $invalid_ours -eq 0 ]] || fail "memcheck found invalid accesses by our code"
[[ $leaks_ours -eq 0 ]] || fail "memcheck found definite leaks of our allocations"
echo "valgrind passed"

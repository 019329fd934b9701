#!/usr/bin/env bash
# End-to-end test of the desktop program under a real X server (Xvfb): opens the demo ROM through
# our menu bar and the GTK file chooser, plays it with the keyboard, checks picture, movement and
# sound, goes to full screen with F11 and back with Escape (a letterboxed picture, the menu bar
# hidden until the pointer reaches the top edge), opens the CPU toolbox (pause, two single steps) and the RAM toolbox (two digits typed over a
# cell, then over a cell at $07xx after scrolling), raises the CPU toolbox from behind the RAM
# toolbox with no input and checks it is drawn, stops the game at a breakpoint typed by label and
# steps over, opens the Memory toolbox on the PPU palette, then leaves with Escape twice and checks
# the log.
#
# Usage: tests/e2e/desktop.sh [BUILD_DIR]   (default: build). Screenshots, the audio stream and
# the program's output land in BUILD_DIR/e2e/.
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
bin=$build/bin
out=$build/e2e

fail() {
  echo "e2e FAILED: $*" >&2
  if [[ -f $bin/log.txt ]]; then
    echo "--- log.txt" >&2
    tail -n 30 "$bin/log.txt" >&2
  fi
  exit 1
}

for tool in Xvfb xdotool import identify compare xdpyinfo; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/install-deps)"
done
[[ -x $bin/velmora ]] || fail "no program at $bin/velmora (build first)"
rom=$(find "$bin/rom" -maxdepth 1 -name '*.nes' 2>/dev/null | sort | head -n 1)
[[ -n $rom ]] || fail "no demo ROM in $bin/rom"

rm -rf "$out"
mkdir -p "$out"

# Our own X server on a display number nobody uses.
source "$root/tests/e2e/xserver.sh"
start_xvfb 90 140

start_program

shot() {
  import -window root "$out/$1.png" || fail "screenshot $1 failed"
}

# Waits up to ten seconds for a line of log.txt to match (a loaded machine may take a while to
# handle the events just sent); fails with the message when none does.
wait_log() {
  local pattern=$1 message=$2
  for _ in $(seq 100); do
    grep -qE "$pattern" "$bin/log.txt" && return 0
    sleep 0.1
  done
  fail "$message"
}

# --- PPU toolboxes ------------------------------------------------------------------------------
# Opens Debug > Windows > OAM, Palette, Nametable and Patterntable over the running game, keeps a
# screenshot of each toolbox window (7-toolbox-*.png) and checks that none is blank; then the
# nametable view's outline and hover title.
ppu_toolboxes() {
  local name id colours
  open_toolbox 0 OAM
  open_toolbox 1 palette
  open_toolbox 2 Nametable
  open_toolbox 3 Patterntable
  sleep 1  # paced frames refresh them
  for name in Pattertable Nametable OAM Palette; do
    id=$(wait_window "^Velmora - $name\$")
    xdotool windowraise "$id"  # the pattern table and nametable windows open at one place
    sleep 0.5
    import -window "$id" "$out/7-toolbox-$name.png" || fail "screenshot of toolbox $name failed"
    colours=$(identify -format %k "$out/7-toolbox-$name.png")
    [[ $colours -ge 2 ]] || fail "toolbox $name shows only $colours colour(s)"
  done
  check_nametable_outline
  xdotool windowfocus --sync "$win"
}

# The nametable screenshot shows the last frame's 256 x 240 pixels outlined (#FF00C0, no colour of
# the system palette): a one-pixel frame of 2 x 256 + 2 x 238 pixels however the scroll wraps it.
# The pointer over the window puts the tile under it in the title; leaving the window takes it out.
check_nametable_outline() {
  local id outline title
  id=$(wait_window '^Velmora - Nametable$')
  xdotool windowraise "$id"
  sleep 0.5
  import -window "$id" "$out/7-toolbox-Nametable-outline.png" || fail "nametable screenshot failed"
  outline=$(count_colour "$out/7-toolbox-Nametable-outline.png" 512x480+0+0 '#FF00C0')
  [[ $outline -eq 988 ]] || fail "the nametable view outlines $outline pixels, not 988"
  # Tile (3, 2) of the top left page.
  xdotool mousemove --window "$id" 28 20
  sleep 0.5
  title=$(xdotool getwindowname "$id")
  [[ $title =~ ^'Velmora - Nametable - $2043 tile $'[0-9A-F]{2}', attribute $23C0 palette '[0-3]$ ]] ||
    fail "over tile (3, 2) the nametable title is '$title'"
  xdotool mousemove --window "$win" 300 250
  sleep 0.5
  title=$(xdotool getwindowname "$id")
  [[ $title == 'Velmora - Nametable' ]] || fail "after leaving, the nametable title is '$title'"
}
# --- end of PPU toolboxes -----------------------------------------------------------------------

# ---- Debugging toolboxes: CPU and RAM over the running game --------------------------------------
# Pixels of exactly one colour (#RRGGBB) in a region (WxH+X+Y) of a screenshot.
count_colour() {
  convert "$1" -crop "$2" +repage txt:- | grep -c "$3" || true
}

# The CPU toolbox pauses the game and single-steps it; the RAM toolbox takes two typed digits over
# a cell and freezes it. Both windows open at (5, 5) on the screen.
check_debug_toolboxes() {
  open_toolbox 5 CPU
  local cpu
  cpu=$(wait_window '^Velmora - CPU$')
  sleep 0.5
  # "Pause" and "Single step" of the "Control" panel (canvas 0,350; content from 1,17).
  xdotool mousemove --window "$cpu" 15 400 click 1
  sleep 0.5
  shot 7-cpu-paused
  grep -q 'Emulation paused' "$bin/log.txt" && fail "the toolbox's Pause went through the menu"
  xdotool mousemove --window "$cpu" 15 420 click 1
  sleep 0.3
  xdotool mousemove --window "$cpu" 15 420 click 1
  sleep 0.5
  shot 8-cpu-stepped

  # Registers, stack and disassembly are written (label grey 160), and the steps changed them.
  local registers=150x150+5+5 disassembly=400x400+155+5
  local labels
  labels=$(count_colour "$out/8-cpu-stepped.png" "$registers" '#A0A0A0')
  [[ $labels -gt 50 ]] || fail "the CPU toolbox shows no register text ($labels label pixels)"
  labels=$(count_colour "$out/8-cpu-stepped.png" "$disassembly" '#A0A0A0')
  [[ $labels -gt 500 ]] || fail "the CPU toolbox shows no disassembly ($labels label pixels)"
  convert "$out/7-cpu-paused.png" -crop "$registers" +repage "$out/7-registers.png"
  convert "$out/8-cpu-stepped.png" -crop "$registers" +repage "$out/8-registers.png"
  local changed
  changed=$(compare -metric AE "$out/7-registers.png" "$out/8-registers.png" null: 2>&1 || true)
  [[ ${changed%% *} =~ ^[0-9]+$ && ${changed%% *} -gt 0 ]] ||
    fail "single steps did not change the registers ($changed)"

  open_toolbox 4 ram
  local ram
  # The title gains the address and value under the pointer once it is over the grid.
  ram=$(wait_window '^Velmora - RAM')
  sleep 0.5
  xdotool windowfocus --sync "$ram"
  # Cell (4, 20): address $0284.
  xdotool mousemove --window "$ram" $((17 * 4 + 8)) $((17 * 20 + 8))
  sleep 0.3
  xdotool key 4
  xdotool key 2
  sleep 0.5
  shot 9-ram-typed
  grep -qE $'\]\tDlgRAM \[0x284\] 0x[0-9a-f]+ -> 0x42$' "$bin/log.txt" ||
    fail "typing 4 2 over cell \$0284 did not write \$42"

  # The grid is drawn: the frozen cell in yellow, the pointer frame in red, green cells.
  local grid=544x576+5+5 yellow red
  yellow=$(count_colour "$out/9-ram-typed.png" "$grid" '#FFFF00')
  red=$(count_colour "$out/9-ram-typed.png" "$grid" '#FF0000')
  [[ $yellow -gt 100 ]] || fail "no frozen (yellow) cell in the RAM toolbox ($yellow pixels)"
  [[ $red -ge 60 ]] || fail "no pointer frame in the RAM toolbox ($red pixels)"
  local colours
  colours=$(convert "$out/9-ram-typed.png" -crop "$grid" +repage -format %k info:)
  [[ $colours -ge 8 ]] || fail "the RAM toolbox shows only $colours colours"

  # Scrolled to the end with the wheel (button 5: towards the user), cell (10, 30) of the window
  # is $07AA: two digits typed there write it, and the title names it.
  xdotool mousemove --window "$ram" $((17 * 10 + 8)) $((17 * 30 + 8))
  sleep 0.3
  xdotool click --repeat 20 --delay 30 5
  sleep 0.5
  xdotool key 5
  xdotool key a
  sleep 0.5
  shot 10-ram-scrolled
  grep -qE $'\]\tDlgRAM \[0x7aa\] 0x[0-9a-f]+ -> 0x5a$' "$bin/log.txt" ||
    fail "typing 5 a over cell \$07AA of the scrolled grid did not write \$5A"
  local title
  title=$(xdotool getwindowname "$ram")
  [[ $title == 'Velmora - RAM - $07AA: $5A' ]] || fail "the RAM toolbox's title is '$title'"
  yellow=$(count_colour "$out/10-ram-scrolled.png" 16x16+$((5 + 17 * 10))+$((5 + 17 * 30)) '#FFFF00')
  [[ $yellow -gt 100 ]] || fail "cell \$07AA is not drawn frozen ($yellow yellow pixels)"
  xdotool windowfocus --sync "$win"
}

# The CPU toolbox, now behind the RAM toolbox (both open at 5,5), is raised with the pointer
# resting on the main window: no input reaches it, only the exposure. It must be drawn, not show
# what the RAM toolbox left on the screen.
check_raised_cpu_toolbox() {
  local cpu ram
  cpu=$(wait_window '^Velmora - CPU$')
  ram=$(wait_window '^Velmora - RAM')
  xdotool mousemove --window "$win" 300 250
  xdotool windowraise "$ram"
  sleep 1
  shot 11-cpu-covered
  xdotool windowraise "$cpu"
  sleep 1
  shot 12-cpu-raised
  local registers=150x150+5+5 disassembly=400x400+155+5 labels green
  green=$(count_colour "$out/11-cpu-covered.png" 576x576+5+5 '#001000')
  [[ $green -gt 1000 ]] || fail "the RAM toolbox does not cover the CPU toolbox ($green pixels)"
  labels=$(count_colour "$out/12-cpu-raised.png" "$registers" '#A0A0A0')
  [[ $labels -gt 50 ]] || fail "the raised CPU toolbox shows no register text ($labels label pixels)"
  labels=$(count_colour "$out/12-cpu-raised.png" "$disassembly" '#A0A0A0')
  [[ $labels -gt 500 ]] || fail "the raised CPU toolbox shows no disassembly ($labels label pixels)"
  # The RAM grid's dim zero cells are gone from where the CPU toolbox is.
  green=$(count_colour "$out/12-cpu-raised.png" 576x576+5+5 '#001000')
  [[ $green -eq 0 ]] || fail "the raised CPU toolbox still shows the RAM grid ($green pixels)"
}

# type_into_field WINDOW X Y TEXT PATTERN: a click on the field at (X, Y) of WINDOW, the text and
# Return, until a log line matches PATTERN. Another window may lie over WINDOW and the raise is not
# waited for by the X server: WINDOW is raised and focused first, and a try that reached the other
# window is made again (up to three times), the field cleared of what an earlier try left there.
type_into_field() {
  local window=$1 x=$2 y=$3 text=$4 pattern=$5 attempt
  for attempt in 1 2 3; do
    xdotool windowraise "$window"
    xdotool windowfocus --sync "$window"
    sleep 0.5
    xdotool mousemove --window "$window" "$x" "$y" click 1
    sleep 0.3
    if [[ $attempt -gt 1 ]]; then
      for _ in $(seq $((${#text} + 3))); do xdotool key BackSpace; done
    fi
    xdotool type --delay 40 "$text"
    xdotool key Return
    for _ in $(seq 30); do
      grep -qE "$pattern" "$bin/log.txt" && return 0
      sleep 0.1
    done
  done
}

# The CPU toolbox as a debugger over the demo ROM, whose labels ld65 wrote beside it: a breakpoint
# typed by label into the "Breakpoints" window stops the game there (log, status line and the
# disassembly's label line in a screenshot), then Step over and Run.
check_breakpoint() {
  local cpu breaks
  cpu=$(wait_window '^Velmora - CPU$')
  # The entry field of "Breakpoints" (canvas 150,400; content from 151,417; field at 5,4). The
  # RAM toolbox opens at the same place: the CPU window is raised and focused first, and the
  # click and typing are tried again (up to three times) should they have reached the other one
  # (the raise is not waited for by the X server).
  type_into_field "$cpu" 166 426 main_loop $'\]\tBreakpoint added: x:\$[0-9A-F]{4} main_loop$'
  wait_log $'\]\tBreakpoint added: x:\$[0-9A-F]{4} main_loop$' \
    "typing main_loop into the Breakpoints window added no breakpoint"
  # "Run" (Control at 0,350; content from 1,367; the button at 5,5).
  xdotool mousemove --window "$cpu" 11 375 click 1
  wait_log $'\]\tBreak: execute \$[0-9A-F]{4} \(main_loop\)$' "the game did not stop at main_loop"
  sleep 1
  shot 13-cpu-break
  breaks=$(grep -cE $'\]\tBreak: execute \$[0-9A-F]{4} \(main_loop\)$' "$bin/log.txt" || true)
  local status=400x176+155+405 disassembly=400x400+155+5 labels
  labels=$(count_colour "$out/13-cpu-break.png" "$status" '#A0A0A0')
  [[ $labels -gt 300 ]] || fail "the Breakpoints window shows no status or list ($labels pixels)"
  labels=$(count_colour "$out/13-cpu-break.png" "$disassembly" '#A0A0A0')
  [[ $labels -gt 500 ]] || fail "the disassembly is not drawn at the break ($labels pixels)"
  # "Step over" (5,85): one instruction, then a stop that names the command.
  xdotool mousemove --window "$cpu" 11 455 click 1
  wait_log $'\]\tStep over: stepped to \$[0-9A-F]{4}' "Step over did not stop"
  sleep 0.5
  shot 14-cpu-stepped-over
  # "Run": the game goes on and stops at main_loop again in the next frame.
  xdotool mousemove --window "$cpu" 11 375 click 1
  local again=0
  for _ in $(seq 100); do
    again=$(grep -cE $'\]\tBreak: execute \$[0-9A-F]{4} \(main_loop\)$' "$bin/log.txt" || true)
    [[ $again -gt $breaks ]] && break
    sleep 0.1
  done
  [[ $again -gt $breaks ]] || fail "after Run the game did not stop at main_loop again"

  # A watch typed into the side window's Watch panel (field at 5,4 of the panel's content).
  # The main window overlaps the side window: it is raised and focused first, and the typing is
  # tried again should it have reached the main window (the raise is not waited for).
  local side
  side=$(wait_window '^Velmora - Watch and calls$')
  type_into_field "$side" 16 26 frames $'\]\tWatch added: frames$'
  wait_log $'\]\tWatch added: frames$' "typing frames into the Watch panel added no watch"

  # The main_loop entry goes (a click on it, then Delete), and a conditional one takes its place:
  # the NMI handler, only when the frame count is 15 modulo 16.
  xdotool windowraise "$cpu"
  xdotool windowfocus --sync "$cpu"
  sleep 0.3
  xdotool mousemove --window "$cpu" 160 460 click 1
  xdotool key Delete
  wait_log $'\]\tBreakpoint removed: x:\$[0-9A-F]{4} main_loop$' "Delete did not remove main_loop"
  xdotool mousemove --window "$cpu" 166 426 click 1
  sleep 0.3
  xdotool type --delay 40 'nmi if [frames] % 16 == 15'
  xdotool key Return
  wait_log $'\]\tBreakpoint added: x:\$[0-9A-F]{4} nmi if \[frames\] % 16 == 15$' \
    "the conditional breakpoint was not added"
  local stops
  stops=$(grep -cE $'\]\tBreak: execute \$[0-9A-F]{4} \(nmi\)$' "$bin/log.txt" || true)
  xdotool mousemove --window "$cpu" 11 375 click 1
  wait_log $'\]\tBreak: execute \$[0-9A-F]{4} \(nmi\)$' "the conditional breakpoint did not stop"
  sleep 1
  shot 14-watch-first
  # Run again: sixteen frames later it stops there again, and the watched value has changed.
  xdotool mousemove --window "$cpu" 11 375 click 1
  local now=0
  for _ in $(seq 100); do
    now=$(grep -cE $'\]\tBreak: execute \$[0-9A-F]{4} \(nmi\)$' "$bin/log.txt" || true)
    [[ $now -gt $((stops + 1)) ]] && break
    sleep 0.1
  done
  [[ $now -gt $((stops + 1)) ]] || fail "the conditional breakpoint did not stop a second time"
  sleep 1
  shot 14-watch-second
  # The watch's line (the panel's first list line, at content y 40) shows text, and a different
  # text at the second stop.
  local watchLine=300x14+$((589 + 1))+$((5 + 17 + 40)) first second
  first=$(count_colour "$out/14-watch-first.png" "$watchLine" '#A0A0A0')
  [[ $first -gt 40 ]] || fail "the Watch panel shows no value ($first pixels)"
  convert "$out/14-watch-first.png" -crop "$watchLine" +repage "$out/watch-a.png"
  convert "$out/14-watch-second.png" -crop "$watchLine" +repage "$out/watch-b.png"
  second=$(compare -metric AE "$out/watch-a.png" "$out/watch-b.png" null: 2>&1 || true)
  [[ ${second%% *} -gt 0 ]] || fail "the watched value did not change between the stops"
  xdotool windowfocus --sync "$win"
}

# ---- Memory toolbox ------------------------------------------------------------------------------
# Debug > Windows > Memory over the game: a click on "PPU" in its space bar, then G, 3f00 and Return
# go to the palette in the PPU's address space. The hover title names $3F00, the selected byte is
# drawn in the selection's blue, and the window is kept as 15-memory-palette.png.
check_memory_toolbox() {
  open_toolbox 6 Memory
  local memory width height cell_w cell_h
  memory=$(wait_window '^Velmora - Memory')
  sleep 0.5
  # The window is a grid of 75 x 28 character places of the toolkit's font.
  eval "$(xdotool getwindowgeometry --shell "$memory")"
  width=$WIDTH
  height=$HEIGHT
  cell_w=$((width / 75))
  cell_h=$((height / 28))
  xdotool windowraise "$memory"
  xdotool windowfocus --sync "$memory"
  # " PPU " spans columns 35-39 of the bar (row 0).
  xdotool mousemove --window "$memory" $((37 * cell_w + cell_w / 2)) $((cell_h / 2)) click 1
  sleep 0.3
  xdotool key g
  xdotool type --delay 40 3f00
  xdotool key Return
  sleep 0.3
  # The space's last 24 rows are shown ($3E80-$3FFF): $3F00 starts byte row 8, text row 11; its
  # first byte's digits are at column 8.
  xdotool mousemove --window "$memory" $((8 * cell_w + 2)) $((11 * cell_h + 2))
  sleep 0.5
  import -window "$memory" "$out/15-memory-palette.png" || fail "screenshot of the Memory toolbox failed"
  local title blue
  title=$(xdotool getwindowname "$memory")
  [[ $title =~ ^Velmora\ -\ Memory\ -\ \$3F00:\ \$[0-9A-F]{2}$ ]] ||
    fail "the Memory toolbox's title is '$title' over the palette's first byte"
  blue=$(count_colour "$out/15-memory-palette.png" "${width}x${height}+0+0" '#2850C8')
  [[ $blue -gt 50 ]] || fail "no selected byte or chosen space in the Memory toolbox ($blue pixels)"
  xdotool windowfocus --sync "$win"
}
# ---- end of Memory toolbox -----------------------------------------------------------------------

# ---- Events toolbox ------------------------------------------------------------------------------
# Debug > Windows > Events over the game: its picture of the frame (between the toggles' three text
# rows and the panel's six) carries marks of at least two kinds of event, each in its kind's colour;
# the window is kept as 16-events.png.
check_events_toolbox() {
  open_toolbox 7 Events
  local events picture kinds=0 found="" colour count cpu stops
  events=$(wait_window '^Velmora - Events')
  # The game stands at the conditional breakpoint on nmi; recording began with the window. Run
  # (the CPU toolbox's button) goes on to the next stop, sixteen frames on, whose frame so far is
  # a whole frame but its last instruction.
  cpu=$(wait_window '^Velmora - CPU$')
  stops=$(grep -cE $'\]\tBreak: execute ' "$bin/log.txt" || true)
  xdotool windowraise "$cpu"
  sleep 0.3
  xdotool mousemove --window "$cpu" 11 375 click 1
  for _ in $(seq 100); do
    [[ $(grep -cE $'\]\tBreak: execute ' "$bin/log.txt" || true) -gt $stops ]] && break
    sleep 0.1
  done
  xdotool windowraise "$events"
  sleep 1
  import -window "$events" "$out/16-events.png" || fail "screenshot of the Events toolbox failed"
  eval "$(xdotool getwindowgeometry --shell "$events")"
  local cell_h=$(((HEIGHT - 524) / 9))
  picture="${WIDTH}x524+0+$((3 * cell_h))"
  # PPU write, sprite DMA, APU write, pad read, vertical blank set and cleared.
  for colour in '#E53935' '#BA68C8' '#FFB300' '#F06292' '#9575CD' '#90A4AE'; do
    count=$(count_colour "$out/16-events.png" "$picture" "$colour")
    if [[ $count -gt 0 ]]; then
      kinds=$((kinds + 1))
      found+=" $colour"
    fi
  done
  [[ $kinds -ge 2 ]] || fail "the Events toolbox shows marks of $kinds kinds ($found)"
  echo "Events toolbox: marks of $kinds kinds:$found"
  xdotool windowfocus --sync "$win"
}
# ---- end of Events toolbox -----------------------------------------------------------------------

# ---- Full screen ---------------------------------------------------------------------------------
# Brightest channel value (0-255) in a region (WxH+X+Y) of a screenshot: 0 when all of it is black.
region_max() {
  convert "$1" -crop "$2" +repage -depth 8 -format '%[fx:int(255*maxima)]' info:
}

# wait_geometry W H X Y: waits up to ten seconds for the main window to stand there at that size.
wait_geometry() {
  local X Y WIDTH HEIGHT SCREEN WINDOW
  for _ in $(seq 100); do
    eval "$(xdotool getwindowgeometry --shell "$win")"
    [[ $WIDTH -eq $1 && $HEIGHT -eq $2 && $X -eq $3 && $Y -eq $4 ]] && return 0
    sleep 0.1
  done
  fail "the main window is ${WIDTH}x$HEIGHT at $X,$Y, not $1x$2 at $3,$4"
}

# F11 over the running game: the window covers the 1280x1024 screen and the picture keeps a
# television's shape, 1024 * 128/105 = 1248 wide from x 16, with black bars left and right; the menu
# bar shows only while the pointer is at the top edge. Escape gives back the window, where it was
# and as large, with the game still running. Without a window manager nobody would carry out the
# full-screen request: a stand-in answers that one request as a desktop's window manager does.
check_full_screen() {
  local wm=$build/e2e-tools/velmora-fullscreen-wm wm_pid strip colours
  [[ -x $wm ]] || fail "no $wm (build first)"
  "$wm" >"$out/fullscreen-wm.out" 2>&1 &
  wm_pid=$!
  for _ in $(seq 100); do
    grep -q ready "$out/fullscreen-wm.out" && break
    sleep 0.1
  done
  grep -q ready "$out/fullscreen-wm.out" || fail "the stand-in window manager did not start"

  xdotool mousemove --window "$win" 300 250
  xdotool windowfocus --sync "$win"
  xdotool key --window "$win" F11
  wait_log $'\]\tFull screen: on$' "F11 did not turn full screen on"
  wait_geometry 1280 1024 0 0
  sleep 1  # frames paint the new size
  shot 5a-full-screen
  [[ $(region_max "$out/5a-full-screen.png" 16x1024+0+0) -eq 0 ]] ||
    fail "the left bar of the full-screen picture is not black"
  [[ $(region_max "$out/5a-full-screen.png" 16x1024+1264+0) -eq 0 ]] ||
    fail "the right bar of the full-screen picture is not black"
  # The picture reaches the bars: its first and last columns are not black (the demo's background).
  [[ $(region_max "$out/5a-full-screen.png" 1x1024+16+0) -gt 0 ]] ||
    fail "the full-screen picture does not start at x 16"
  [[ $(region_max "$out/5a-full-screen.png" 1x1024+1263+0) -gt 0 ]] ||
    fail "the full-screen picture does not end at x 1263"
  colours=$(convert "$out/5a-full-screen.png" -crop 1248x1024+16+0 +repage -format %k info:)
  [[ $colours -ge 3 ]] || fail "the full-screen picture shows only $colours colours"
  strip=$(count_colour "$out/5a-full-screen.png" 1280x20+0+0 '#F0F0F0')
  [[ $strip -lt 100 ]] || fail "the menu bar shows in full screen without the pointer ($strip)"

  # The pointer at the top edge brings the menu bar back over the picture.
  xdotool mousemove 640 0
  sleep 1
  shot 5b-full-screen-menu
  strip=$(count_colour "$out/5b-full-screen-menu.png" 1280x20+0+0 '#F0F0F0')
  [[ $strip -gt 10000 ]] || fail "the menu bar did not show at the top edge ($strip pixels)"
  xdotool mousemove 640 600

  xdotool key --window "$win" Escape
  wait_log $'\]\tFull screen: off$' "Escape did not leave full screen"
  wait_geometry 512 500 542 20
  grep -q $'\]\tEmulation closed$' "$bin/log.txt" && fail "Escape in full screen closed the game"
  sleep 1
  shot 5c-windowed
  # Still running: Left moves the sprite.
  xdotool keydown --window "$win" Left
  sleep 1
  xdotool keyup --window "$win" Left
  sleep 0.5
  shot 5d-moved-back
  convert "$out/5c-windowed.png" -crop "$crop" +repage "$out/5c-picture.png"
  convert "$out/5d-moved-back.png" -crop "$crop" +repage "$out/5d-picture.png"
  changed=$(compare -metric AE "$out/5c-picture.png" "$out/5d-picture.png" null: 2>&1 || true)
  [[ ${changed%% *} =~ ^[0-9]+$ && ${changed%% *} -gt 0 ]] ||
    fail "after full screen the game did not answer Left ($changed)"
  kill "$wm_pid" 2>/dev/null || true
  wait "$wm_pid" 2>/dev/null || true
}
# ---- end of full screen --------------------------------------------------------------------------

win=$(wait_window '^Velmora$' 30 "$app_pid")
sleep 1
shot 1-started

# File, then Open: the first item of the pop-up under the title. The game runs once the dialog
# is gone and the log says so.
open_rom "$rom"
sleep 2
xdotool windowfocus --sync "$win"
shot 4-running

# The picture is not black: the program window area shows many colours.
colours=$(identify -format %k "$out/4-running.png")
[[ $colours -ge 4 ]] || fail "the running game shows only $colours colours"

# Hold Right (the sprite moves) and X (the A button: a tone) for a while.
xdotool keydown --window "$win" Right x
sleep 2
shot 5-moved
xdotool keyup --window "$win" Right x
sleep 0.5

# The sprite moved: the game picture differs between the two screenshots. Compare only the
# main window's area (it opens at 542,20, 512x500).
crop=512x480+542+40
convert "$out/4-running.png" -crop "$crop" +repage "$out/4-picture.png"
convert "$out/5-moved.png" -crop "$crop" +repage "$out/5-picture.png"
changed=$(compare -metric AE "$out/4-picture.png" "$out/5-picture.png" null: 2>&1 || true)
[[ ${changed%% *} =~ ^[0-9]+$ ]] || fail "cannot compare screenshots: $changed"
[[ ${changed%% *} -gt 0 ]] || fail "the picture did not change while Right was held"

check_full_screen
ppu_toolboxes
check_debug_toolboxes
check_raised_cpu_toolbox
check_breakpoint
check_memory_toolbox
check_events_toolbox

# Escape twice: the first closes the game, the second quits.
xdotool key --window "$win" Escape
sleep 1
shot 6-closed
key_that_quits "$win" Escape
wait_quit "Escape twice"

# The audio stream holds sound: samples other than the stopped level 127 and the silent mix 128.
[[ -s $SDL_DISKAUDIOFILE ]] || fail "no audio was written"
audible=$(od -An -v -tu1 "$SDL_DISKAUDIOFILE" | tr -s ' ' '\n' | grep -cvE '^(127|128|)$' || true)
[[ $audible -gt 0 ]] || fail "the audio stream is silent"

# The log ends with the game's close and the logger's closing line.
tail -n 2 "$bin/log.txt" | grep -q $'\]\tEmulation closed$' || fail "log.txt does not end with Emulation closed"
tail -n 1 "$bin/log.txt" | grep -q $'\]\t=== Log closed ===$' || fail "log.txt does not end with === Log closed ==="
[[ $(grep -c $'\]\tEmulation closed$' "$bin/log.txt") -eq 2 ]] || fail "expected two closes (Escape, shutdown)"

cp "$bin/log.txt" "$out/log.txt"
echo "e2e passed: $audible audible samples, $colours colours; screenshots in $out"

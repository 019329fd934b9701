#!/usr/bin/env bash
# End-to-end test of the desktop program under a real X server (Xvfb): opens the demo ROM through
# our menu bar and the GTK file chooser, plays it with the keyboard, checks picture, movement and
# sound, then leaves with Escape twice and checks the log.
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

export GSETTINGS_BACKEND=memory
export SDL_VIDEODRIVER=x11
export SDL_AUDIODRIVER=disk
export SDL_DISKAUDIOFILE=$out/audio.raw
export NO_AT_BRIDGE=1

(cd "$bin" && exec ./velmora >"$out/velmora.out" 2>&1) &
app_pid=$!

# Waits for a visible window whose title matches; prints its id.
wait_window() {
  local name=$1 id
  id=$(timeout 30 xdotool search --sync --onlyvisible --name "$name" 2>/dev/null | head -n 1) || true
  [[ -n $id ]] || fail "no window named '$name' appeared within 30 s"
  echo "$id"
}

shot() {
  import -window root "$out/$1.png" || fail "screenshot $1 failed"
}

win=$(wait_window '^Velmora$')
sleep 1
shot 1-started

# File, then Open: the first item of the pop-up under the title.
xdotool mousemove --window "$win" 16 10 click 1
sleep 0.5
shot 2-file-menu
xdotool mousemove --window "$win" 30 33 click 1

dialog=$(wait_window '^Open$')
sleep 1
xdotool windowfocus --sync "$dialog"
xdotool key --window "$dialog" ctrl+l
sleep 0.5
xdotool type --delay 20 "$rom"
sleep 0.5
shot 3-dialog
xdotool key Return

# The game runs once the dialog is gone and the log says so.
for _ in $(seq 100); do
  grep -q 'opened' "$bin/log.txt" 2>/dev/null && break
  sleep 0.1
done
grep -q 'opened' "$bin/log.txt" || fail "the ROM was not opened"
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

# Escape twice: the first closes the game, the second quits.
xdotool key --window "$win" Escape
sleep 1
shot 6-closed
xdotool key --window "$win" Escape
for _ in $(seq 100); do
  kill -0 "$app_pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$app_pid" 2>/dev/null; then fail "the program did not quit after Escape twice"; fi
wait "$app_pid" || fail "the program exited with status $?"
app_pid=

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

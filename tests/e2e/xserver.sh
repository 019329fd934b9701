# Sourced by the scripts that drive the desktop program under Xvfb (desktop.sh, cpu-share.sh,
# valgrind.sh). start_xvfb FIRST LAST: starts Xvfb on the first free display number in
# FIRST..LAST, exports DISPLAY and waits until the server answers. On exit the program (app_pid,
# set by the caller) and the server are stopped. Needs the caller's fail function and $out folder.
# Any command that fails outside a test of its own ends the script through fail, so every failing
# step prints an "e2e FAILED:" line saying where, instead of `set -e` ending the run silently.
set -E
on_e2e_error() {
  fail "line $2: '$3' failed with status $1"
}
trap 'on_e2e_error $? $LINENO "$BASH_COMMAND"' ERR

# key_that_quits WINDOW KEY: a key the program may quit on as it is pressed. The release then goes
# to a window that no longer exists, which X answers with BadWindow: that is no failure.
key_that_quits() {
  xdotool keydown --window "$1" "$2"
  xdotool keyup --window "$1" "$2" 2>/dev/null || true
}

start_xvfb() {
  local n
  display=
  for n in $(seq "$1" "$2"); do
    if [[ ! -e /tmp/.X11-unix/X$n && ! -e /tmp/.X$n-lock ]]; then
      display=:$n
      break
    fi
  done
  [[ -n $display ]] || fail "no free X display number"

  xvfb_pid=
  app_pid=
  trap stop_xvfb_and_program EXIT
  # -noreset: by default the server resets when its last client leaves, and a program started
  # meanwhile (the next of several runs on one server) loses its connection.
  Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp -noreset >"$out/xvfb.out" 2>&1 &
  xvfb_pid=$!
  export DISPLAY=$display
  for _ in $(seq 100); do
    xdpyinfo >/dev/null 2>&1 && break
    kill -0 "$xvfb_pid" 2>/dev/null || fail "Xvfb did not start (see $out/xvfb.out)"
    sleep 0.1
  done
  xdpyinfo >/dev/null 2>&1 || fail "Xvfb did not answer on $display"
}

stop_xvfb_and_program() {
  if [[ -n $app_pid ]] && kill -0 "$app_pid" 2>/dev/null; then kill "$app_pid" 2>/dev/null || true; fi
  if [[ -n $xvfb_pid ]]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
}

# The desktop program's surroundings under our X server: X11 video, settings kept in memory, no
# accessibility bus. The sound driver is the caller's choice.
program_environment() {
  export GSETTINGS_BACKEND=memory SDL_VIDEODRIVER=x11 NO_AT_BRIDGE=1
}

# start_program: the program from $bin, its sound written to $out/audio.raw and its output to
# $out/velmora.out; sets app_pid.
start_program() {
  program_environment
  export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$out/audio.raw
  (cd "$bin" && exec ./velmora >"$out/velmora.out" 2>&1) &
  app_pid=$!
}

# wait_quit WHAT: waits up to ten seconds for the program (app_pid) to end after WHAT; it must end
# with status 0.
wait_quit() {
  for _ in $(seq 100); do
    kill -0 "$app_pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$app_pid" 2>/dev/null; then fail "the program did not quit after $1"; fi
  wait "$app_pid" || fail "the program exited with status $?"
  app_pid=
}

# wait_window NAME [SECONDS] [PID]: waits (default 30 s) for a visible window whose title matches
# NAME; prints its id. With PID, only that process's windows: a program that has just quit can
# still have its window listed for a moment, and a click sent there is lost.
wait_window() {
  local name=$1 seconds=${2:-30} pid=${3:-} id
  local -a which=(--name "$name")
  if [[ -n $pid ]]; then which=(--all --pid "$pid" --name "$name"); fi
  id=$(timeout "$seconds" xdotool search --sync --onlyvisible "${which[@]}" 2>/dev/null | head -n 1) || true
  [[ -n $id ]] || fail "no window named '$name' appeared within $seconds s"
  echo "$id"
}

# dialog_started: whether the program (app_pid) has started GTK, which it does on its first
# dialog: GTK's "gmain" thread appears the moment the menu item is chosen, however long the
# chooser's window then takes to show.
dialog_started() {
  cat /proc/"$app_pid"/task/*/comm 2>/dev/null | grep -qx gmain
}

# open_rom ROM: File > Open on the main window ($win), the path typed into the chooser's location
# field; returns once $bin/log.txt says the ROM was opened. A caller with a `shot` function gets
# screenshots 2-file-menu and 3-dialog on the way. Clicks that a slow frame let slip past the menu
# are tried again, but never once the dialog is on its way (a second choice would open another).
open_rom() {
  local attempt dialog
  for attempt in 1 2 3 4; do
    xdotool mousemove --window "$win" 16 10 click 1
    sleep 0.5
    if [[ $attempt == 1 ]] && declare -F shot >/dev/null; then shot 2-file-menu; fi
    xdotool mousemove --window "$win" 30 33 click 1
    for _ in $(seq 50); do
      dialog_started && break
      sleep 0.1
    done
    dialog_started && break
  done
  dialog=$(wait_window '^Open$' 60 "$app_pid")
  sleep 1
  xdotool windowfocus --sync "$dialog"
  xdotool key --window "$dialog" ctrl+l
  sleep 0.5
  xdotool type --delay 20 "$1"
  sleep 0.5
  if declare -F shot >/dev/null; then shot 3-dialog; fi
  xdotool key Return
  for _ in $(seq 100); do
    grep -q 'opened' "$bin/log.txt" 2>/dev/null && return 0
    sleep 0.1
  done
  fail "the ROM was not opened"
}

# open_toolbox ROW NAME: Debug > Windows > an item of the main window ($win), by its row in the
# sub-menu (OAM 0 ... RAM 4, CPU 5, Memory 6); returns once $bin/log.txt says the toolbox was
# created.
open_toolbox() {
  local row=$1 name=$2 attempt
  # NAME as the creation line spells it (OAM, palette, Nametable, Patterntable, ram, CPU, Memory,
  # Events).
  # The program logs "Toolbox NAME created"; a click that the menu missed (a slow frame under
  # load) is tried again, but never once the toolbox exists, since a second choice closes it.
  for attempt in 1 2 3 4; do
    grep -q "Toolbox $name created" "$bin/log.txt" && return 0
    xdotool windowraise "$win"
    sleep 0.3
    xdotool mousemove --window "$win" 204 10 click 1
    sleep 0.6
    xdotool mousemove --window "$win" 215 33
    sleep 0.6
    xdotool mousemove --window "$win" 310 33
    sleep 0.2
    xdotool mousemove --window "$win" 310 $((33 + 20 * row)) click 1
    for _ in $(seq 20); do
      grep -q "Toolbox $name created" "$bin/log.txt" && return 0
      sleep 0.5
    done
    # No Escape here: with no menu open it would close the game. A menu left open is closed by
    # the next attempt's click on the Debug title, and the attempt after that opens it afresh.
  done
  fail "Debug > Windows > $name did not open its toolbox"
}

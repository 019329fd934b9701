# Sourced by the scripts that drive the desktop program under Xvfb (desktop.sh, valgrind.sh).
# start_xvfb FIRST LAST: starts Xvfb on the first free display number in FIRST..LAST, exports
# DISPLAY and waits until the server answers. On exit the program (app_pid, set by the caller) and
# the server are stopped. Needs the caller's fail function and $out folder.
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
  Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >"$out/xvfb.out" 2>&1 &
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

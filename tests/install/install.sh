#!/usr/bin/env bash
# Installs a build tree into a temporary prefix (cmake --install --prefix) and checks the result:
# every file in its place and nothing more in bin/, the resources as the build made them, theme
# icons of the right sizes with the emblem of icon.ico, the desktop entry and AppStream metadata
# valid, the manual page clean, the installed runner giving the build's frame hash. Then, under
# Xvfb, the installed desktop program started in an empty folder must find its installed resources
# and quit cleanly, and the menu's launcher must run it in its state folder, where the log goes and
# the open dialog's rom/ leads to the installed demo ROM.
#
# Usage: tests/install/install.sh BUILD_DIR CMAKE [--no-desktop]
#   --no-desktop: leave out the runs of the desktop program (sanitizer trees: GTK's own leaks).
# The prefix and the programs' output stay in BUILD_DIR/install-test/.
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "$1" && pwd)
cmake_command=$2
run_desktop=1
[[ ${3:-} == --no-desktop ]] && run_desktop=0
out=$build/install-test
prefix=$out/prefix
data=$prefix/share/velmora

fail() {
  echo "install FAILED: $*" >&2
  exit 1
}

rm -rf "$out"
mkdir -p "$out"
"$cmake_command" --install "$build" --prefix "$prefix" >"$out/install.out" 2>&1 ||
  fail "cmake --install failed (see $out/install.out)"

# ---- What goes where -----------------------------------------------------------------------------
files=(
  bin/velmora bin/velmora-headless libexec/velmora/velmora-desktop
  share/velmora/icon.ico share/velmora/font.bin share/velmora/consolab.ttf
  share/velmora/DejaVuSans.ttf share/velmora/rom/velmora_demo.nes share/velmora/rom/velmora_demo.lbl
  share/applications/velmora.desktop share/metainfo/io.github.velmora.Velmora.metainfo.xml
  share/man/man1/velmora-headless.1
  share/icons/hicolor/48x48/apps/velmora.png share/icons/hicolor/128x128/apps/velmora.png
  share/icons/hicolor/256x256/apps/velmora.png
)
for f in "${files[@]}"; do
  [[ -f $prefix/$f ]] || fail "$f is not installed"
done
for f in bin/velmora bin/velmora-headless libexec/velmora/velmora-desktop; do
  [[ -x $prefix/$f ]] || fail "$f is not executable"
done
# Everything installed is listed above: no test binary, fuzzer or generator slipped in.
extra=$(cd "$prefix" && find . -type f | sed 's|^\./||' | sort |
  comm -23 - <(printf '%s\n' "${files[@]}" | sort))
[[ -z $extra ]] || fail "installed but not expected: $extra"

# The resources are the build's own.
for f in icon.ico font.bin consolab.ttf DejaVuSans.ttf rom/velmora_demo.nes; do
  cmp -s "$build/bin/$f" "$data/$f" || fail "share/velmora/$f differs from the build's"
done

# ---- Theme icons ---------------------------------------------------------------------------------
# Width and height from the PNG's IHDR (bytes 16-23, big-endian), and ImageMagick decoding the
# image data to the same size: the encoder's chunks, checksums and stored blocks are right.
for size in 48 128 256; do
  png=$prefix/share/icons/hicolor/${size}x${size}/apps/velmora.png
  [[ $(head -c 8 "$png" | od -An -tx1 | tr -d ' \n') == 89504e470d0a1a0a ]] ||
    fail "the ${size}px icon is no PNG"
  read -r w0 w1 w2 w3 h0 h1 h2 h3 < <(od -An -tu1 -j16 -N8 "$png")
  width=$(((w0 << 24) | (w1 << 16) | (w2 << 8) | w3))
  height=$(((h0 << 24) | (h1 << 16) | (h2 << 8) | h3))
  [[ $width == "$size" && $height == "$size" ]] || fail "the ${size}px icon is ${width}x${height}"
  decoded=$(identify -regard-warnings -format '%w %h %[channels]' "$png" 2>&1) ||
    fail "ImageMagick cannot read the ${size}px icon: $decoded"
  [[ $decoded == "$size $size srgba"* ]] || fail "the ${size}px icon decodes as $decoded"
  # Rounded corners are transparent, the middle of the tile is not.
  corner=$(convert "$png" -alpha extract -format '%[fx:p{0,0}]' info:)
  middle=$(convert "$png" -alpha extract -format "%[fx:p{$((size / 2)),$((size / 3))}]" info:)
  [[ $corner == 0 && $middle == 1 ]] || fail "the ${size}px icon's alpha: corner $corner, middle $middle"
done
# The 48px icon is the 48px image of icon.ico (its second), pixel for pixel.
differing=$(compare -metric AE "$data/icon.ico[1]" \
  "$prefix/share/icons/hicolor/48x48/apps/velmora.png" null: 2>&1 || true)
[[ $differing == 0 ]] || fail "the 48px icon differs from icon.ico's in $differing pixels"

# ---- Desktop entry, metadata, manual page --------------------------------------------------------
entry=$prefix/share/applications/velmora.desktop
command -v desktop-file-validate >/dev/null || fail "desktop-file-validate is missing (scripts/install-deps)"
report=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate: $report"
[[ -z $report ]] || fail "desktop-file-validate: $report"
launcher=$prefix/libexec/velmora/velmora-desktop
grep -qx "Exec=$launcher" "$entry" || fail "the entry does not start $launcher: $(grep ^Exec "$entry")"
grep -qx 'Icon=velmora' "$entry" || fail "the entry's icon is not velmora"

command -v appstreamcli >/dev/null || fail "appstreamcli is missing (scripts/install-deps)"
metainfo=$prefix/share/metainfo/io.github.velmora.Velmora.metainfo.xml
report=$(appstreamcli validate --no-net "$metainfo" 2>&1) || fail "appstreamcli validate: $report"
if grep -qE '^(E|W):' <<<"$report"; then fail "appstreamcli validate: $report"; fi
grep -q '<launchable type="desktop-id">velmora.desktop</launchable>' "$metainfo" ||
  fail "the metadata does not launch velmora.desktop"

manual=$prefix/share/man/man1/velmora-headless.1
report=$(groff -man -Tutf8 -ww "$manual" 2>&1 >/dev/null) || fail "groff: $report"
[[ -z $report ]] || fail "groff warns about the manual page: $report"
[[ $(lexgrog "$manual") == *'"velmora-headless - '* ]] || fail "lexgrog finds no NAME line"
# Every option of the runner's usage text is described in the manual page.
rendered=$(groff -man -Tascii -P-cbou "$manual" 2>/dev/null)
for option in $("$prefix/bin/velmora-headless" --help | grep -oE '^  --[a-z0-9-]+'); do
  grep -q -- "$option" <<<"$rendered" || fail "the manual page lacks $option"
done

# ---- The installed runner ------------------------------------------------------------------------
rom=$build/bin/rom/velmora_demo.nes
mkdir -p "$out/runner"
expected=$(cd "$out/runner" && "$build/bin/velmora-headless" --frames 30 --hash "$rom")
got=$(cd "$out/runner" && "$prefix/bin/velmora-headless" --frames 30 --hash "$data/rom/velmora_demo.nes")
[[ $got =~ ^[0-9a-f]{8}$ && $got == "$expected" ]] ||
  fail "the installed runner's hash is '$got', the build's '$expected'"
[[ -z $(ls -A "$out/runner") ]] || fail "the runner left files behind: $(ls -A "$out/runner")"

if [[ $run_desktop == 0 ]]; then
  echo "install passed (the desktop program's runs left out in this tree)"
  exit 0
fi

# ---- The installed desktop program under Xvfb ----------------------------------------------------
for tool in Xvfb xdotool xdpyinfo; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/install-deps)"
done
source "$root/tests/e2e/xserver.sh"
start_xvfb 191 240
program_environment
export SDL_AUDIODRIVER=dummy

# started LOG: waits for a run to have started without a resource problem (the version and
# renderer lines, no error, no warning), then sets win to its main window. The window is looked
# up only once the renderer is made, since SDL may make the window again for the renderer.
started() {
  local log=$1
  for _ in $(seq 300); do
    grep -q $'\]\tRenderer: ' "$log" 2>/dev/null && break
    sleep 0.1
  done
  grep -q $'\]\tVelmora version ' "$log" 2>/dev/null || fail "$log has no start line"
  grep -q $'\]\tRenderer: ' "$log" || fail "$log has no renderer line"
  if grep -E '\]\[(ERROR|FATAL|WARNING)\]' "$log"; then fail "$log reports problems (above)"; fi
  win=$(wait_window '^Velmora$' 30 "$app_pid")
}

# quit_program LOG: Escape on the main window ($win) quits a program with no game; it must end
# with status 0 and the logger's closing line.
quit_program() {
  xdotool windowfocus --sync "$win"
  key_that_quits "$win" Escape
  wait_quit Escape
  # The key's release went to a window no longer there, so the server still holds Escape down; the
  # next program on this server would take it as pressed.
  xdotool keyup Escape
  tail -n 1 "$1" | grep -q $'\]\t=== Log closed ===$' || fail "$1 does not end with === Log closed ==="
}

# From an empty folder: the program finds nothing there and reads the installed resources, not
# the build's (which still exist); the menu font stays open while it runs, so its path shows.
work=$out/empty-folder
mkdir -p "$work"
(cd "$work" && exec "$prefix/bin/velmora" >"$out/velmora.out" 2>&1) &
app_pid=$!
started "$work/log.txt"
open_files=$(ls -l "/proc/$app_pid/fd" 2>/dev/null || true)
grep -q -- "-> $data/DejaVuSans.ttf$" <<<"$open_files" ||
  fail "the program does not use the installed menu font: $open_files"
quit_program "$work/log.txt"
[[ $(ls -A "$work") == log.txt ]] || fail "the program left more than log.txt in its folder: $(ls -A "$work")"

# The menu's launcher with only HOME set: the state folder is made under ~/.local/state, the log
# lands there, and the demo ROM opens from the open dialog's rom/ folder.
export HOME=$out/home
unset XDG_STATE_HOME
mkdir -p "$HOME"
(cd / && exec "$launcher" >"$out/launcher.out" 2>&1) &
app_pid=$!
bin=$HOME/.local/state/velmora  # open_rom watches $bin/log.txt
started "$bin/log.txt"
[[ $(readlink -f "$bin/rom") == "$(readlink -f "$data/rom")" ]] ||
  fail "the state folder's rom/ is $(readlink -f "$bin/rom"), not the installed one"
open_rom "$bin/rom/velmora_demo.nes"
grep -q $'\]\tvelmora_demo opened$' "$bin/log.txt" ||
  fail "the log does not say the demo ROM was opened: $(grep opened "$bin/log.txt")"
xdotool windowfocus --sync "$win"
xdotool key --window "$win" Escape  # the first Escape closes the game
for _ in $(seq 100); do
  grep -q $'\]\tEmulation closed$' "$bin/log.txt" && break
  sleep 0.1
done
grep -q $'\]\tEmulation closed$' "$bin/log.txt" || fail "Escape did not close the demo ROM"
quit_program "$bin/log.txt"

# With XDG_STATE_HOME the state folder is made there.
export XDG_STATE_HOME=$out/xdg-state
(cd / && exec "$launcher" >"$out/launcher-xdg.out" 2>&1) &
app_pid=$!
started "$XDG_STATE_HOME/velmora/log.txt"
quit_program "$XDG_STATE_HOME/velmora/log.txt"

echo "install passed: $prefix"

#!/usr/bin/env bash
# Builds the Debian package from a build tree with its own CPack configuration (into a scratch
# folder, not the tree's) and checks it: the file name, the files under /usr, the desktop entry
# pointing at /usr, and the control fields, among them the libraries dpkg-shlibdeps found.
#
# Usage: tests/install/package.sh BUILD_DIR CPACK
# Exits 77 (skipped) when the Debian tools are missing. The package stays in BUILD_DIR/package-test/.
set -euo pipefail

build=$(cd "$1" && pwd)
cpack_command=$2
out=$build/package-test

fail() {
  echo "package FAILED: $*" >&2
  exit 1
}

for tool in dpkg-deb dpkg-shlibdeps dpkg; do
  if ! command -v "$tool" >/dev/null; then
    echo "package SKIPPED: $tool is not installed (dpkg-dev; scripts/install-deps)"
    exit 77
  fi
done

rm -rf "$out"
mkdir -p "$out"
"$cpack_command" --config "$build/CPackConfig.cmake" -G DEB -B "$out" >"$out/cpack.out" 2>&1 ||
  fail "cpack failed (see $out/cpack.out)"
debs=("$out"/*.deb)
[[ ${#debs[@]} == 1 && -f ${debs[0]} ]] || fail "cpack made ${#debs[@]} packages: ${debs[*]}"
deb=${debs[0]}

field() {
  dpkg-deb -f "$deb" "$1"
}
version=$(field Version)
[[ $(basename "$deb") == "velmora_${version}_$(dpkg --print-architecture).deb" ]] ||
  fail "the package is named $(basename "$deb")"
[[ $(field Package) == velmora && $(field Section) == games ]] ||
  fail "package $(field Package), section $(field Section)"
[[ $(field Maintainer) == *'<'*@*'>' ]] || fail "no maintainer address: $(field Maintainer)"
[[ -n $(field Description) ]] || fail "no description"

# dpkg-shlibdeps turned the programs' libraries into dependencies.
depends=$(field Depends)
for library in libc6 libsdl2-2.0-0 libsdl2-image-2.0-0 libsdl2-ttf-2.0-0 libgtk-3-0; do
  [[ $depends =~ (^|, )$library( |,|$) ]] || fail "Depends lacks $library: $depends"
done

contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
for f in usr/bin/velmora usr/bin/velmora-headless usr/libexec/velmora/velmora-desktop \
  usr/share/velmora/icon.ico usr/share/velmora/font.bin usr/share/velmora/consolab.ttf \
  usr/share/velmora/DejaVuSans.ttf usr/share/velmora/rom/velmora_demo.nes \
  usr/share/applications/velmora.desktop usr/share/metainfo/io.github.velmora.Velmora.metainfo.xml \
  usr/share/man/man1/velmora-headless.1 usr/share/icons/hicolor/48x48/apps/velmora.png \
  usr/share/icons/hicolor/128x128/apps/velmora.png usr/share/icons/hicolor/256x256/apps/velmora.png; do
  grep -qx "\./$f" <<<"$contents" || fail "the package lacks /$f"
done
outside=$(grep -vE '^\./(usr/.*)?$' <<<"$contents" || true)
[[ -z $outside ]] || fail "the package installs outside /usr: $outside"

# The desktop entry starts the launcher where the package puts it, not in cpack's staging folder.
dpkg-deb -x "$deb" "$out/root"
exec_line=$(grep '^Exec=' "$out/root/usr/share/applications/velmora.desktop")
[[ $exec_line == 'Exec=/usr/libexec/velmora/velmora-desktop' ]] || fail "the entry says $exec_line"
# The programs are stripped, as a package's should be.
for program in velmora velmora-headless; do
  [[ $(file -b "$out/root/usr/bin/$program") == *', stripped'* ]] || fail "usr/bin/$program is not stripped"
done

echo "package passed: $(basename "$deb"), Depends: $depends"

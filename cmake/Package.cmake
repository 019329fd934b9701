# The Debian package: cpack -G DEB in a build tree (scripts/package makes a Release tree for it).
# It installs to /usr; dpkg-shlibdeps (dpkg-dev) works out the libraries it depends on.
set(VELMORA_PACKAGE_MAINTAINER "Velmora maintainers <maintainers@users.noreply.c-seed-316c36b7.example>"
    CACHE STRING "Maintainer field of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velmora)
set(CPACK_PACKAGE_VENDOR "The Velmora developers")
set(CPACK_PACKAGE_CONTACT ${VELMORA_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "NES emulator with a debugger")
set(CPACK_PACKAGE_DESCRIPTION
    "Velmora plays games for the Nintendo Entertainment System and shows what happens inside them
while they run: toolboxes for the CPU, RAM, memory, palette, nametables, pattern tables and
sprites, breakpoints with conditions, watches, a call profiler and an event view. It comes with a
demo cartridge of its own and velmora-headless, which runs ROMs without a window for tests,
conformance checks, benchmarks and screenshots.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_INSTALL_PREFIX /usr)
# The desktop entry is written at install time with the prefix it is installed under: DESTDIR
# staging keeps that prefix /usr instead of the staging folder.
set(CPACK_SET_DESTDIR ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
include(CPack)

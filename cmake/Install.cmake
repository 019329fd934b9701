# cmake --install BUILD --prefix PREFIX: the two programs in PREFIX/bin, their resources in
# PREFIX/share/velmora, and what a desktop needs to show the program in its applications menu
# (desktop entry, theme icons, AppStream metadata), the launcher the entry starts, and the runner's
# manual page. Tests, fuzzers and the resource generator stay in the build tree.
set(VELMORA_INSTALL_SOURCES ${CMAKE_SOURCE_DIR}/resources/install)
set(VELMORA_INSTALL_LIBEXECDIR ${CMAKE_INSTALL_LIBEXECDIR}/velmora)
set(VELMORA_APP_ID io.github.velmora.Velmora)

install(TARGETS velmora velmora-headless RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

install(FILES
  ${VELMORA_OUTPUT_DIR}/icon.ico
  ${VELMORA_OUTPUT_DIR}/font.bin
  ${VELMORA_OUTPUT_DIR}/consolab.ttf
  ${VELMORA_OUTPUT_DIR}/DejaVuSans.ttf
  DESTINATION ${VELMORA_INSTALL_DATADIR})
# The demo cartridge with its labels, so that the debugger names its routines. (The .dbg file
# carries the build machine's source paths and stays behind.)
install(FILES ${VELMORA_OUTPUT_DIR}/rom/velmora_demo.nes ${VELMORA_OUTPUT_DIR}/rom/velmora_demo.lbl
  DESTINATION ${VELMORA_INSTALL_DATADIR}/rom)

foreach(size ${VELMORA_ICON_SIZES})
  install(FILES ${VELMORA_DESKTOP_DIR}/icons/${size}x${size}/velmora.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()

configure_file(${VELMORA_INSTALL_SOURCES}/${VELMORA_APP_ID}.metainfo.xml
  ${VELMORA_DESKTOP_DIR}/${VELMORA_APP_ID}.metainfo.xml @ONLY)
install(FILES ${VELMORA_DESKTOP_DIR}/${VELMORA_APP_ID}.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

install(FILES ${VELMORA_INSTALL_SOURCES}/velmora-headless.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The launcher finds the program and the demo ROMs from its own place, so it needs no prefix.
set(launcher_dir ${CMAKE_INSTALL_PREFIX}/${VELMORA_INSTALL_LIBEXECDIR})
file(RELATIVE_PATH VELMORA_BIN_FROM_LAUNCHER ${launcher_dir} ${CMAKE_INSTALL_FULL_BINDIR})
file(RELATIVE_PATH VELMORA_DATA_FROM_LAUNCHER ${launcher_dir}
     ${CMAKE_INSTALL_PREFIX}/${VELMORA_INSTALL_DATADIR})
configure_file(${VELMORA_INSTALL_SOURCES}/velmora-desktop.in ${VELMORA_DESKTOP_DIR}/velmora-desktop
  @ONLY)
install(PROGRAMS ${VELMORA_DESKTOP_DIR}/velmora-desktop DESTINATION ${VELMORA_INSTALL_LIBEXECDIR})

# A desktop entry names its program by absolute path, and the prefix is only known at install
# time (--prefix, a package's staging): the entry is written then, one file per destination so
# that two installs from one tree at once do not mix.
install(CODE "
  string(MD5 destination \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}\")
  set(entry_dir \"${VELMORA_DESKTOP_DIR}/entry-\${destination}\")
  set(VELMORA_DESKTOP_LAUNCHER \"\${CMAKE_INSTALL_PREFIX}/${VELMORA_INSTALL_LIBEXECDIR}/velmora-desktop\")
  configure_file(\"${VELMORA_INSTALL_SOURCES}/velmora.desktop.in\" \"\${entry_dir}/velmora.desktop\"
    @ONLY)
  file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/applications\"
    TYPE FILE FILES \"\${entry_dir}/velmora.desktop\")
")

# Every tests/roms/NAME.s becomes test-roms/NAME.nes, linked with NAME.cfg when that file exists
# (vrc.cfg for the VRC boards' ROMs) and with the plain 32 KB NROM layout (nrom.cfg) otherwise.
# Included from cmake/Roms.cmake; the per-folder registration glob of tests/ finds it again.
include_guard(GLOBAL)
file(GLOB VELMORA_TEST_ROM_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/roms/*.s)
foreach(source ${VELMORA_TEST_ROM_SOURCES})
  get_filename_component(name ${source} NAME_WE)
  set(config ${CMAKE_SOURCE_DIR}/tests/roms/${name}.cfg)
  # The VRC boards' ROMs (mapper21.s, mapper21_2.s, ...) are one source in several wirings and
  # share one layout.
  if(name MATCHES "^mapper(21|22|23|25)(_[0-9]+)?$")
    set(config ${CMAKE_SOURCE_DIR}/tests/roms/vrc.cfg)
  endif()
  if(NOT EXISTS ${config})
    set(config ${CMAKE_SOURCE_DIR}/tests/roms/nrom.cfg)
  endif()
  velmora_add_rom(${name} ${source} ${config} ${VELMORA_TEST_ROM_DIR})
endforeach()

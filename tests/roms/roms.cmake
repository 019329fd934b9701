# Every tests/roms/NAME.s becomes test-roms/NAME.nes, linked with NAME.cfg when that file exists
# and with the plain 32 KB NROM layout (nrom.cfg) otherwise.
# Included from cmake/Roms.cmake; the per-folder registration glob of tests/ finds it again.
include_guard(GLOBAL)
file(GLOB VELMORA_TEST_ROM_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/roms/*.s)
foreach(source ${VELMORA_TEST_ROM_SOURCES})
  get_filename_component(name ${source} NAME_WE)
  set(config ${CMAKE_SOURCE_DIR}/tests/roms/${name}.cfg)
  if(NOT EXISTS ${config})
    set(config ${CMAKE_SOURCE_DIR}/tests/roms/nrom.cfg)
  endif()
  velmora_add_rom(${name} ${source} ${config} ${VELMORA_TEST_ROM_DIR})
endforeach()

# The board test ROMs (tests/roms/mapperN.s) check each board from the CPU's side and report
# through the $6000 protocol; the headless runner turns the result into the exit code.
if(TARGET velmora-headless)
  # The VRC ROMs come in each wiring: mapperN_S is NES 2.0 submapper S.
  foreach(board 0 1 2 3 4 5 7 9 10 11 21 21_2 22 23 23_1 23_3 25 25_2 25_3 28 30 34 65 66 69 71 79
                111 206 232)
    add_test(NAME board_rom_mapper${board}
      COMMAND velmora-headless --blargg --frames 600 ${VELMORA_TEST_ROM_DIR}/mapper${board}.nes
      WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/test-work)
  endforeach()
endif()

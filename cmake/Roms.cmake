# velmora_add_rom(NAME SOURCE CONFIG OUTPUT_DIR): assembles one 6502 source into NAME.nes.
find_program(CA65 ca65 REQUIRED)
find_program(LD65 ld65 REQUIRED)
add_custom_target(velmora_roms ALL)

# Beside NAME.nes, ld65 writes the debug file NAME.dbg and the label file NAME.lbl, which the
# debugger reads as a developer's build would leave them.
function(velmora_add_rom name source config outdir)
  set(obj ${CMAKE_BINARY_DIR}/roms-obj/${name}.o)
  set(out ${outdir}/${name}.nes)
  get_filename_component(srcdir ${source} DIRECTORY)
  add_custom_command(
    OUTPUT ${out} ${outdir}/${name}.dbg ${outdir}/${name}.lbl
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/roms-obj ${outdir}
    COMMAND ${CA65} -g -I ${srcdir} -o ${obj} ${source}
    COMMAND ${LD65} -C ${config} -o ${out} --dbgfile ${outdir}/${name}.dbg -Ln ${outdir}/${name}.lbl
            ${obj}
    DEPENDS ${source} ${config}
    IMPLICIT_DEPENDS ASM ${source}
    WORKING_DIRECTORY ${srcdir}
    COMMENT "Assembling ${name}.nes")
  add_custom_target(rom_${name} DEPENDS ${out})
  add_dependencies(velmora_roms rom_${name})
endfunction()

set(VELMORA_TEST_ROM_DIR ${CMAKE_BINARY_DIR}/test-roms)
if(EXISTS ${CMAKE_SOURCE_DIR}/tests/roms/roms.cmake)
  include(${CMAKE_SOURCE_DIR}/tests/roms/roms.cmake)
endif()

# The desktop program's resources, made at build time into the output folder next to the program:
# icon.ico and font.bin from our own generator, the two DejaVu fonts copied from the system, and the
# demo cartridge assembled into rom/.
set(VELMORA_RESOURCES_DIR ${CMAKE_SOURCE_DIR}/resources)

add_executable(velmora_resgen
  ${VELMORA_RESOURCES_DIR}/generator/ResourceGenerator.cpp
  ${VELMORA_RESOURCES_DIR}/generator/IconArt.cpp
  ${VELMORA_RESOURCES_DIR}/generator/GlyphTable.cpp
  ${VELMORA_RESOURCES_DIR}/generator/PngWriter.cpp)
# A build tool, not part of the program: keep it out of the output folder.
set_target_properties(velmora_resgen PROPERTIES
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/resource-tools)

add_custom_command(
  OUTPUT ${VELMORA_OUTPUT_DIR}/icon.ico
  COMMAND ${CMAKE_COMMAND} -E make_directory ${VELMORA_OUTPUT_DIR}
  COMMAND velmora_resgen icon ${VELMORA_OUTPUT_DIR}/icon.ico
  DEPENDS velmora_resgen
  COMMENT "Drawing icon.ico")
add_custom_command(
  OUTPUT ${VELMORA_OUTPUT_DIR}/font.bin
  COMMAND ${CMAKE_COMMAND} -E make_directory ${VELMORA_OUTPUT_DIR}
  COMMAND velmora_resgen font ${VELMORA_OUTPUT_DIR}/font.bin
  DEPENDS velmora_resgen
  COMMENT "Writing font.bin")

# The desktop's icon theme: the same emblem as PNGs of the sizes an install puts in hicolor. Not
# part of the output folder: only an install uses them.
set(VELMORA_THEME_ICONS)
foreach(size ${VELMORA_ICON_SIZES})
  set(png ${VELMORA_DESKTOP_DIR}/icons/${size}x${size}/velmora.png)
  add_custom_command(
    OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${VELMORA_DESKTOP_DIR}/icons/${size}x${size}
    COMMAND velmora_resgen png ${size} ${png}
    DEPENDS velmora_resgen
    COMMENT "Drawing the ${size}x${size} icon")
  list(APPEND VELMORA_THEME_ICONS ${png})
endforeach()

set(VELMORA_DEJAVU_DIR /usr/share/fonts/truetype/dejavu)
set(VELMORA_COPIED_FONTS)
foreach(pair "DejaVuSansMono-Bold.ttf:consolab.ttf" "DejaVuSans.ttf:DejaVuSans.ttf")
  string(REPLACE ":" ";" pair ${pair})
  list(GET pair 0 source)
  list(GET pair 1 target)
  if(NOT EXISTS ${VELMORA_DEJAVU_DIR}/${source})
    message(FATAL_ERROR "${VELMORA_DEJAVU_DIR}/${source} is missing: install fonts-dejavu-core "
                        "(scripts/install-deps)")
  endif()
  add_custom_command(
    OUTPUT ${VELMORA_OUTPUT_DIR}/${target}
    COMMAND ${CMAKE_COMMAND} -E copy ${VELMORA_DEJAVU_DIR}/${source} ${VELMORA_OUTPUT_DIR}/${target}
    DEPENDS ${VELMORA_DEJAVU_DIR}/${source}
    COMMENT "Copying ${source} as ${target}")
  list(APPEND VELMORA_COPIED_FONTS ${VELMORA_OUTPUT_DIR}/${target})
endforeach()

velmora_add_rom(velmora_demo ${VELMORA_RESOURCES_DIR}/rom/demo.s
  ${VELMORA_RESOURCES_DIR}/rom/demo.cfg ${VELMORA_OUTPUT_DIR}/rom)

add_custom_target(velmora_resources ALL
  DEPENDS ${VELMORA_OUTPUT_DIR}/icon.ico ${VELMORA_OUTPUT_DIR}/font.bin ${VELMORA_COPIED_FONTS}
          ${VELMORA_THEME_ICONS})
add_dependencies(velmora_resources rom_velmora_demo)

# The program and everything linking its library (the tests) find the resources in place.
if(TARGET velmora_app)
  add_dependencies(velmora_app velmora_resources)
endif()

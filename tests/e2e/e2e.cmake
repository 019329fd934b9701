# The desktop program end to end under Xvfb (tests/e2e/desktop.sh). Run alone: it drives a real X
# server with fixed waits, and it builds on the plain tree only (GTK under the sanitizers reports
# the toolkit's own leaks).
if(TARGET velmora AND NOT VELMORA_SANITIZE AND NOT VELMORA_TSAN)
  add_test(NAME e2e.desktop COMMAND bash ${CMAKE_SOURCE_DIR}/tests/e2e/desktop.sh ${CMAKE_BINARY_DIR})
  set_tests_properties(e2e.desktop PROPERTIES RUN_SERIAL TRUE LABELS e2e TIMEOUT 300)

  # The full-screen step's stand-in window manager, kept out of the program's output folder.
  find_package(X11)
  if(X11_FOUND)
    add_executable(velmora-fullscreen-wm ${CMAKE_SOURCE_DIR}/tests/e2e/FullScreenWM.cpp)
    target_link_libraries(velmora-fullscreen-wm PRIVATE X11::X11)
    set_target_properties(velmora-fullscreen-wm PROPERTIES
      RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/e2e-tools)
  endif()
endif()

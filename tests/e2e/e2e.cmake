# The desktop program end to end under Xvfb (tests/e2e/desktop.sh). Run alone: it drives a real X
# server with fixed waits, and it builds on the plain tree only (GTK under the sanitizers reports
# the toolkit's own leaks).
if(TARGET velmora AND NOT VELMORA_SANITIZE AND NOT VELMORA_TSAN)
  add_test(NAME e2e.desktop COMMAND bash ${CMAKE_SOURCE_DIR}/tests/e2e/desktop.sh ${CMAKE_BINARY_DIR})
  set_tests_properties(e2e.desktop PROPERTIES RUN_SERIAL TRUE LABELS e2e TIMEOUT 300)
endif()

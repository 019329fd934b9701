# The install (cmake --install into a temporary prefix) and the Debian package (cpack -G DEB),
# each checked by a script here. Under the sanitizers the installed desktop program is not run
# (GTK's own leaks), and no package is made: a package is built from a plain tree.
if(NOT TARGET velmora OR NOT TARGET velmora-headless)
  return()
endif()

set(install_args)
if(VELMORA_SANITIZE OR VELMORA_TSAN OR VELMORA_FUZZ)
  set(install_args --no-desktop)
endif()
add_test(NAME install.prefix
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/install.sh ${CMAKE_BINARY_DIR} ${CMAKE_COMMAND} ${install_args})
set_tests_properties(install.prefix PROPERTIES LABELS install TIMEOUT 180 RESOURCE_LOCK velmora_install)

if(VELMORA_SANITIZE OR VELMORA_TSAN OR VELMORA_FUZZ)
  add_test(NAME install.deb
    COMMAND ${CMAKE_COMMAND} -E echo "install.deb SKIPPED: no package from a sanitizer build")
  set_tests_properties(install.deb PROPERTIES LABELS install DISABLED TRUE)
else()
  add_test(NAME install.deb COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/package.sh ${CMAKE_BINARY_DIR} ${CMAKE_CPACK_COMMAND})
  set_tests_properties(install.deb PROPERTIES LABELS install TIMEOUT 300 SKIP_RETURN_CODE 77
    RESOURCE_LOCK velmora_install)
endif()

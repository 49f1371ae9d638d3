# The Windows build's tests run under Wine: every test program through one
# wrapper (a Wine prefix of the build's own, no debug chatter), GoogleTest
# built from Debian's source package with the cross compiler, and the test
# lists read when CTest runs, so building needs no Wine.
set(VANDU_WINEPREFIX ${CMAKE_BINARY_DIR}/wine-prefix CACHE PATH "Wine prefix the tests run in")
configure_file(${CMAKE_CURRENT_LIST_DIR}/../tests/win32/wine-run.sh.in
               ${CMAKE_BINARY_DIR}/wine-run.sh @ONLY
               FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                WORLD_READ WORLD_EXECUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine-run.sh --again-if-silent)
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)

set(googletest_source /usr/src/googletest CACHE PATH "GoogleTest sources (Debian: googletest)")
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(${googletest_source} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
# find_package(GTest) in the test folders then finds these targets.
file(WRITE ${CMAKE_FIND_PACKAGE_REDIRECTS_DIR}/gtest-config.cmake "set(GTest_FOUND TRUE)\n")

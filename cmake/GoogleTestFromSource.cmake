# GoogleTest compiled for the target platform from Debian's googletest source package (a
# cross-compiler has no prebuilt GoogleTest to link); it defines GTest::gtest and GTest::gtest_main.
set(QUOLAR_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's source tree")
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(${QUOLAR_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
foreach(target gtest gtest_main)
  target_compile_options(${target} PRIVATE -Wno-error)  # its warnings are not ours to fix
endforeach()

# The web build (Emscripten 3.1.6 from Debian): included right after project()
# by the `web` preset (CMAKE_PROJECT_EventHorizon_INCLUDE). It makes every
# emcc call find the JS optimizer's modules, builds GoogleTest from Debian's
# sources so that the unit tests run under Node.js, and names the tests that
# cannot run there.
include_guard(GLOBAL)

if(NOT EMSCRIPTEN)
  message(FATAL_ERROR "cmake/Web.cmake is for Emscripten builds (use the `web` preset)")
endif()

# emcc's JS optimizer needs acorn from Debian's nodejs modules; a launcher sets
# it for every compile and link, whatever the caller's environment.
set(EH_EMCC_ENV ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
set(CMAKE_C_COMPILER_LAUNCHER ${EH_EMCC_ENV})
set(CMAKE_CXX_COMPILER_LAUNCHER ${EH_EMCC_ENV})
set(CMAKE_C_LINKER_LAUNCHER ${EH_EMCC_ENV})
set(CMAKE_CXX_LINKER_LAUNCHER ${EH_EMCC_ENV})

# libc++ 13 only has <experimental/coroutine> (see src/platform/coro.h).
add_compile_options(-Wno-deprecated-experimental-coroutine)

# Exceptions stay off (smaller, faster wasm): nothing catches one (the data
# reader takes the JSON parser's message through its event interface).

# Test files that do not run on wasm under Node.js: the crash test forks and
# kills child processes, the fault tests preload a shared library into a
# native process, and the simulator's tests belong to the native tool (its
# scenario files and file stores). tests/CMakeLists.txt drops them from its list.
set(EH_WASM_EXCLUDED_TESTS "/platform/store_crash_test\\.cpp$|/fault/[^/]*\\.cpp$|/sim/[^/]*\\.cpp$")

# GoogleTest from Debian's sources (libgtest-dev), compiled with em++, standing
# in for find_package(GTest).
if(NOT DEFINED EH_BUILD_TESTS OR EH_BUILD_TESTS)
  set(EH_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources for the wasm tests")
  if(NOT EXISTS ${EH_GTEST_SOURCE}/googletest/CMakeLists.txt)
    message(FATAL_ERROR "GoogleTest sources not found in ${EH_GTEST_SOURCE} (apt-get install libgtest-dev)")
  endif()
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
  add_subdirectory(${EH_GTEST_SOURCE}/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
  if(NOT TARGET GTest::gtest)
    add_library(GTest::gtest ALIAS gtest)
    add_library(GTest::gtest_main ALIAS gtest_main)
  endif()
  # find_package(GTest) reads this file before searching anywhere else.
  file(WRITE ${CMAKE_FIND_PACKAGE_REDIRECTS_DIR}/gtest-config.cmake
       "# GoogleTest is built from source in this tree (cmake/Web.cmake).\nset(GTest_FOUND TRUE)\n")
  file(WRITE ${CMAKE_FIND_PACKAGE_REDIRECTS_DIR}/gtest-config-version.cmake
       "set(PACKAGE_VERSION 1.12.1)\nset(PACKAGE_VERSION_COMPATIBLE TRUE)\n")

  # Test programs run under Node.js: real files through NODERAWFS (the scene
  # tests read assets/), main's return value as the exit status, room to grow.
  # Linked without wasm-opt (-O0): the objects are optimised already, and fifty
  # test programs linking at -Os would take most of the web build's time.
  set(EH_WASM_TEST_LINK_OPTIONS -sNODERAWFS=1 -sEXIT_RUNTIME=1 -sALLOW_MEMORY_GROWTH=1 -O0)
endif()

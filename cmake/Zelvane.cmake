# Project-wide compile settings and the helpers every subsystem uses.

set(ZELVANE_SOURCE_ROOT ${PROJECT_SOURCE_DIR}/src/Client)

add_library(zelvane_options INTERFACE)
target_compile_options(zelvane_options INTERFACE -Wall -Wextra)
target_include_directories(zelvane_options INTERFACE ${ZELVANE_SOURCE_ROOT})

if(ZELVANE_SANITIZE)
  set(_san -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_compile_options(${_san})
  add_link_options(-fsanitize=address,undefined)
endif()
if(ZELVANE_TSAN)
  if(ZELVANE_SANITIZE OR NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "ZELVANE_TSAN needs clang (CXX=clang++) and cannot be combined with ZELVANE_SANITIZE")
  endif()
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()
if(ZELVANE_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "ZELVANE_FUZZ needs clang (CXX=clang++)")
  endif()
  # Every library gets coverage instrumentation; only fuzz targets link the driver.
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# zelvane_add_library(<name> SOURCES ... [LIBS ...])
# One static library per subsystem; LIBS are its public dependencies.
function(zelvane_add_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;PRIVATE_LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_link_libraries(${name} PUBLIC zelvane_options ${ARG_LIBS} PRIVATE ${ARG_PRIVATE_LIBS})
endfunction()

# zelvane_add_test(<name> SOURCES ... LIBS ... [LABELS ...] [FIXTURES ...] [ENVIRONMENT VAR=value...])
# One GoogleTest executable; its cases are registered with CTest one by one.
# Tests run from the output folder, beside the generated media. FIXTURES
# names CTest fixtures every case needs (e.g. net_certificates).
function(zelvane_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;LABELS;FIXTURES;ENVIRONMENT" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE zelvane_options ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  set(properties LABELS "${ARG_LABELS}")
  if(ARG_FIXTURES)
    list(APPEND properties FIXTURES_REQUIRED "${ARG_FIXTURES}")
  endif()
  if(ARG_ENVIRONMENT)
    list(APPEND properties ENVIRONMENT "${ARG_ENVIRONMENT}")
  endif()
  gtest_discover_tests(${name} WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/bin DISCOVERY_MODE PRE_TEST
                       DISCOVERY_TIMEOUT 60 PROPERTIES ${properties})
endfunction()

# zelvane_add_fuzzer(<name> SOURCES ... LIBS ...): a libFuzzer target, built with ZELVANE_FUZZ.
# Seeds, if any, live in fuzz/corpus/<name>/.
function(zelvane_add_fuzzer name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE zelvane_options ${ARG_LIBS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
endfunction()

# zelvane_add_bench(<name> SOURCES ... LIBS ...): a Google Benchmark executable.
function(zelvane_add_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE zelvane_options ${ARG_LIBS} benchmark::benchmark)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()

# zelvane_add_subfolders([EXCEPT <folder>...])
# Adds every direct subfolder of the current folder that has a CMakeLists.txt,
# so that each subsystem keeps its tests, fuzzers and benchmarks to itself.
# Folders named after EXCEPT are left out (e.g. ones added earlier by hand).
macro(zelvane_add_subfolders)
  cmake_parse_arguments(_subfolders "" "" "EXCEPT" ${ARGN})
  file(GLOB _children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT _children)
  foreach(_child IN LISTS _children)
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${_child}/CMakeLists.txt AND NOT _child IN_LIST _subfolders_EXCEPT)
      add_subdirectory(${_child})
    endif()
  endforeach()
endmacro()

# Helpers shared by every module of the tree.
#
# orvanta_module([HEADLESS] [DEPS ...] [PRIVATE_DEPS ...] [SOURCES ...])
#   A static library of the *.cpp files of the current folder, named after its path under src/
#   (src/platform/core -> orv_platform_core). HEADLESS marks the physics core and what it needs:
#   the only modules configured when ORVANTA_HEADLESS is on. Those must use the standard library
#   alone.
# orvanta_tests([HEADLESS] [DEPS ...] [LABELS ...] [PROCESSORS N])
#   One GoogleTest program of the *.cpp files of the current folder (tests/x/y -> test_x_y).
# orvanta_bench([HEADLESS] [DEPS ...])   one Google Benchmark program (bench/x -> bench_x).
# orvanta_app(NAME [HEADLESS] [DEPS ...])  a program built into build/bin.
#
# In a headless configuration a non-HEADLESS call defines nothing and leaves ORVANTA_TARGET empty;
# guard any further command on its target with if(TARGET "${ORVANTA_TARGET}") (quoted, so that an
# empty name inside a longer condition is still one argument).

add_library(orvanta_flags INTERFACE)
# Shots must compute the same bits on every device and compiler: no contraction into FMA, no
# fast-math, SSE2 doubles on x86-64 (the default there).
target_compile_options(orvanta_flags INTERFACE -ffp-contract=off -fno-fast-math -Wall -Wextra -Werror)
# GCC 12 at -O3 warns falsely of overlapping copies inside std::string's operator+ and insert
# (GCC bug 105329); the warning stays visible but no longer stops Release builds.
target_compile_options(orvanta_flags INTERFACE
  $<$<AND:$<CXX_COMPILER_ID:GNU>,$<VERSION_GREATER_EQUAL:$<CXX_COMPILER_VERSION>,12>>:-Wno-error=restrict>)
target_include_directories(orvanta_flags INTERFACE ${PROJECT_SOURCE_DIR}/src)
target_compile_definitions(orvanta_flags INTERFACE ORVANTA_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
if(ORVANTA_HEADLESS)
  target_compile_definitions(orvanta_flags INTERFACE ORVANTA_HEADLESS=1)
endif()

set_property(GLOBAL PROPERTY ORVANTA_MODULES "")

function(_orvanta_rel_name prefix out)
  file(RELATIVE_PATH _rel ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  string(FIND ${_rel} "/" _slash)
  math(EXPR _slash "${_slash} + 1")
  string(SUBSTRING ${_rel} ${_slash} -1 _rel)
  string(REPLACE "/" "_" _rel ${_rel})
  string(REPLACE "-" "_" _rel ${_rel})
  set(${out} ${prefix}${_rel} PARENT_SCOPE)
endfunction()

function(orvanta_module)
  cmake_parse_arguments(M "HEADLESS" "" "DEPS;PRIVATE_DEPS;SOURCES" ${ARGN})
  if(ORVANTA_HEADLESS AND NOT M_HEADLESS)
    set(ORVANTA_TARGET "" PARENT_SCOPE)  # no stale name from an earlier call in this folder
    return()
  endif()
  _orvanta_rel_name(orv_ name)
  file(GLOB _srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(APPEND _srcs ${M_SOURCES})
  if(_srcs)
    add_library(${name} STATIC ${_srcs})
    target_link_libraries(${name} PUBLIC orvanta_flags ${M_DEPS} PRIVATE ${M_PRIVATE_DEPS})
    # The view modules call each other (scenes, dialogs, widgets); the linker needs such a group
    # repeated until every symbol is found.
    set_target_properties(${name} PROPERTIES LINK_INTERFACE_MULTIPLICITY 4)
  else()
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE orvanta_flags ${M_DEPS})
  endif()
  set_property(GLOBAL APPEND PROPERTY ORVANTA_MODULES ${name})
  set(ORVANTA_TARGET ${name} PARENT_SCOPE)
endfunction()

function(orvanta_tests)
  cmake_parse_arguments(T "HEADLESS" "PROCESSORS" "DEPS;LABELS" ${ARGN})
  if(ORVANTA_HEADLESS AND NOT T_HEADLESS)
    set(ORVANTA_TARGET "" PARENT_SCOPE)  # no stale name from an earlier call in this folder
    return()
  endif()
  _orvanta_rel_name(test_ name)
  file(GLOB _srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT _srcs)
    set(ORVANTA_TARGET "" PARENT_SCOPE)
    return()
  endif()
  add_executable(${name} ${_srcs})
  target_link_libraries(${name} PRIVATE orvanta_flags ${T_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  # The test environment goes through `env` as the program's launcher: gtest_discover_tests
  # splits a list-valued ENVIRONMENT property into stray property names, and the launcher also
  # applies to the discovery run itself. Stores a test opens with default options land in the
  # build folder, never in the user's own data folder.
  set(_launcher "env;ORVANTA_FIXTURES=${PROJECT_SOURCE_DIR}/tests/fixtures;SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy;TZ=UTC;ORVANTA_DATA_DIR=${CMAKE_BINARY_DIR}/test-data;ORVANTA_KEY_FILE=${CMAKE_BINARY_DIR}/test-data/store.key")
  if(CMAKE_CROSSCOMPILING AND CMAKE_CROSSCOMPILING_EMULATOR)
    list(APPEND _launcher ${CMAKE_CROSSCOMPILING_EMULATOR})  # e.g. qemu-aarch64 for the arm64 build
  endif()
  set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR "${_launcher}")
  if(T_LABELS)
    list(GET T_LABELS 0 _label)  # one label a program; a list would be split the same way
  else()
    set(_label "unit")
  endif()
  # PROCESSORS: what one test of the program takes of `ctest -j`, for tests that run the whole game
  # (about 2.3 GB each) so that a many-core run cannot start enough of them to exhaust memory.
  if(NOT T_PROCESSORS)
    set(T_PROCESSORS 1)
  endif()
  gtest_discover_tests(${name} WORKING_DIRECTORY ${CMAKE_BINARY_DIR} DISCOVERY_TIMEOUT 120
    PROPERTIES LABELS "${_label}" PROCESSORS ${T_PROCESSORS})
  set(ORVANTA_TARGET ${name} PARENT_SCOPE)
endfunction()

function(orvanta_bench)
  cmake_parse_arguments(B "HEADLESS" "" "DEPS" ${ARGN})
  if(ORVANTA_HEADLESS AND NOT B_HEADLESS)
    set(ORVANTA_TARGET "" PARENT_SCOPE)  # no stale name from an earlier call in this folder
    return()
  endif()
  _orvanta_rel_name(bench_ name)
  file(GLOB _srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT _srcs)
    set(ORVANTA_TARGET "" PARENT_SCOPE)
    return()
  endif()
  add_executable(${name} ${_srcs})
  target_link_libraries(${name} PRIVATE orvanta_flags ${B_DEPS} benchmark::benchmark benchmark::benchmark_main)
  set_property(GLOBAL APPEND PROPERTY ORVANTA_BENCHES ${name})
  set(ORVANTA_TARGET ${name} PARENT_SCOPE)
endfunction()

function(orvanta_app name)
  cmake_parse_arguments(A "HEADLESS" "" "DEPS;SOURCES" ${ARGN})
  if(ORVANTA_HEADLESS AND NOT A_HEADLESS)
    set(ORVANTA_TARGET "" PARENT_SCOPE)  # no stale name from an earlier call in this folder
    return()
  endif()
  file(GLOB _srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${name} ${_srcs} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE orvanta_flags ${A_DEPS})
  set(ORVANTA_TARGET ${name} PARENT_SCOPE)
endfunction()

# One umbrella target per top folder of src/ (orvanta_platform, orvanta_common, ...), linking
# every module below it.
function(orvanta_umbrellas)
  get_property(_mods GLOBAL PROPERTY ORVANTA_MODULES)
  foreach(top platform common billiard uitls extensions)
    set(_members "")
    foreach(m IN LISTS _mods)
      if(m MATCHES "^orv_${top}(_|$)")
        list(APPEND _members ${m})
      endif()
    endforeach()
    add_library(orvanta_${top} INTERFACE)
    target_link_libraries(orvanta_${top} INTERFACE ${_members})
  endforeach()
endfunction()

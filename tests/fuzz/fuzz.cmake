# Builds the fuzz targets with clang in a build folder of their own (build/fuzz) and registers one
# test per target: its seeds, then a few seconds of mutation. `make fuzz` runs them for longer.
find_program(VELMORA_FUZZ_CXX NAMES clang++-14 clang++)
if(VELMORA_FUZZ_CXX)
  execute_process(COMMAND ${VELMORA_FUZZ_CXX} -print-file-name=libclang_rt.fuzzer-x86_64.a
    OUTPUT_VARIABLE _fuzz_runtime OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
endif()
if(NOT VELMORA_FUZZ_CXX OR NOT EXISTS "${_fuzz_runtime}")
  message(WARNING "clang with libFuzzer not found (clang-14, libclang-rt-14-dev): the fuzz targets are not built")
  return()
endif()

include(ExternalProject)
set(VELMORA_FUZZ_BINARY_DIR ${CMAKE_BINARY_DIR}/fuzz)
ExternalProject_Add(fuzz_targets
  SOURCE_DIR ${CMAKE_CURRENT_LIST_DIR}
  BINARY_DIR ${VELMORA_FUZZ_BINARY_DIR}
  CMAKE_ARGS -DCMAKE_CXX_COMPILER=${VELMORA_FUZZ_CXX} -DCMAKE_BUILD_TYPE=RelWithDebInfo
  INSTALL_COMMAND ""
  BUILD_ALWAYS ON)

set(VELMORA_FUZZ_TEST_SECONDS 3 CACHE STRING "Seconds of mutation per fuzz target in the test suite")
include(${CMAKE_CURRENT_LIST_DIR}/targets.cmake)
foreach(target ${VELMORA_FUZZ_TARGETS})
  add_test(NAME fuzz_${target}
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/run_fuzz_target.sh ${VELMORA_FUZZ_BINARY_DIR}/${target}_fuzz
      ${CMAKE_CURRENT_LIST_DIR}/corpus/${target} ${VELMORA_FUZZ_TEST_SECONDS} ${VELMORA_FUZZ_BINARY_DIR}/crashes)
endforeach()

# Update packages: verification of a 100 MB package and download throughput from the local update
# server, beside curl fetching the same file.
pkg_check_modules(UPDATES_BENCH_SODIUM REQUIRED IMPORTED_TARGET libsodium)
add_executable(updates_bench ${CMAKE_CURRENT_LIST_DIR}/updates_bench.cpp ${CMAKE_CURRENT_LIST_DIR}/baseline_main.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../../tests/native/updates/minisign_signer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../../tests/native/updates/update_standin.cpp)
target_include_directories(updates_bench PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../../tests/native/updates)
target_link_libraries(updates_bench PRIVATE app_lib app_test_hooks_off test_support PkgConfig::UPDATES_BENCH_SODIUM
  benchmark::benchmark)
target_compile_definitions(updates_bench PRIVATE
  UPDATE_STANDIN_SCRIPT="${PROJECT_SOURCE_DIR}/tests/peers/updates/update_standin.py")

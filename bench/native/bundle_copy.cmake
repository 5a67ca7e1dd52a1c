# `bundle_copy_file` of 1,000 small files into a picked folder, with the path check the command
# runs and without it, side by side.
add_executable(bundle_copy_bench ${CMAKE_CURRENT_LIST_DIR}/bundle_copy_bench.cpp ${CMAKE_CURRENT_LIST_DIR}/baseline_main.cpp)
target_link_libraries(bundle_copy_bench PRIVATE app_lib app_test_hooks_off benchmark::benchmark)

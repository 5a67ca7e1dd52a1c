# A local call's wait beside stalled outside calls, and runaway queries closed back to rest.
find_package(SQLite3 REQUIRED)
add_executable(host_starvation_bench ${CMAKE_CURRENT_LIST_DIR}/host_starvation_bench.cpp ${CMAKE_CURRENT_LIST_DIR}/baseline_main.cpp)
target_link_libraries(host_starvation_bench PRIVATE framework_plugins SQLite::SQLite3 benchmark::benchmark)

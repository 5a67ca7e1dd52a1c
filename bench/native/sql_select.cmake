# A select of a few hundred rows turned into the reply text, the host's share of a list load.
find_package(SQLite3 REQUIRED)
add_executable(sql_select_bench ${CMAKE_CURRENT_LIST_DIR}/sql_select_bench.cpp ${CMAKE_CURRENT_LIST_DIR}/baseline_main.cpp)
target_link_libraries(sql_select_bench PRIVATE framework_plugins SQLite::SQLite3 benchmark::benchmark)

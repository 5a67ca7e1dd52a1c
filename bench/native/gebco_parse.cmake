# GEBCO reply parsing: a 1000 x 1000 OPeNDAP ASCII reply; bench/gebco/compare_parse.sh runs it
# beside a plain Python reader of the same text.
add_executable(gebco_parse_bench ${CMAKE_CURRENT_LIST_DIR}/gebco_parse_bench.cpp ${CMAKE_CURRENT_LIST_DIR}/baseline_main.cpp)
target_link_libraries(gebco_parse_bench PRIVATE app_features benchmark::benchmark)

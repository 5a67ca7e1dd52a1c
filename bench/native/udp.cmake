# The telemetry link under load: loss and send-to-page latency with 10 ports at 50 datagrams/s
# each, and the stop latency, through the same screenless host the UDP tests use.
add_executable(udp_bench ${CMAKE_CURRENT_LIST_DIR}/udp_bench.cpp ${CMAKE_CURRENT_LIST_DIR}/baseline_main.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../../tests/native/udp/udp_test_host.cpp)
target_include_directories(udp_bench PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../../tests/native/udp)
target_link_libraries(udp_bench PRIVATE app_lib app_test_hooks_off benchmark::benchmark)

# The byte-array codec: MB/s of payload encoded and decoded, beside a plain copy of the same bytes.
add_executable(byte_codec_bench ${CMAKE_CURRENT_LIST_DIR}/byte_codec_bench.cpp ${CMAKE_CURRENT_LIST_DIR}/baseline_main.cpp)
target_link_libraries(byte_codec_bench PRIVATE framework_core benchmark::benchmark)

# The byte-array codec and the page message and frame readers: pure functions of the framework core.
add_executable(byte_codec_test ${CMAKE_CURRENT_LIST_DIR}/byte_array_codec_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/page_message_reader_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/page_frame_reader_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/frame_body_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/frame_uploads_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/take_bytes_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/utf8_lossy_test.cpp)
target_link_libraries(byte_codec_test PRIVATE framework_core GTest::gtest_main)
gtest_discover_tests(byte_codec_test)

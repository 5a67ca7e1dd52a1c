# The child-process layer against real programs: sh, cat, printf, ls and the ffmpeg sidecar.
add_executable(child_process_test ${CMAKE_CURRENT_LIST_DIR}/child_process_test.cpp)
target_link_libraries(child_process_test PRIVATE framework_core GTest::gtest_main)
# Sidecars are found beside the running program, so the test binary gets its own ffmpeg link.
add_custom_command(TARGET child_process_test POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E create_symlink ${FFMPEG_EXECUTABLE} $<TARGET_FILE_DIR:child_process_test>/ffmpeg)
gtest_discover_tests(child_process_test)

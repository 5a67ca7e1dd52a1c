# The MJPEG preview: frame latency and sustained frames per second at 1080p30 with 0, 1 and 3
# clients, beside the encoder's output read directly. Runs the system FFmpeg.
add_executable(video_preview_bench ${CMAKE_CURRENT_LIST_DIR}/video_preview_bench.cpp ${CMAKE_CURRENT_LIST_DIR}/baseline_main.cpp)
target_link_libraries(video_preview_bench PRIVATE app_features benchmark::benchmark)
target_compile_definitions(video_preview_bench PRIVATE VELMORA_REAL_FFMPEG="${FFMPEG_EXECUTABLE}")

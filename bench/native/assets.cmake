# Asset lookup benchmark, over the committed test fixture so it builds without a page build.
find_package(benchmark REQUIRED)

if(NOT TARGET fixture_page_assets)
  embed_page_assets(TARGET fixture_page_assets
    DIST ${CMAKE_CURRENT_LIST_DIR}/../../tests/native/framework/core/fixture_dist
    PREFIX fixture_assets)
endif()

add_executable(asset_lookup_bench ${CMAKE_CURRENT_LIST_DIR}/asset_lookup_bench.cpp ${CMAKE_CURRENT_LIST_DIR}/baseline_main.cpp)
target_link_libraries(asset_lookup_bench PRIVATE
  fixture_page_assets framework_core benchmark::benchmark)

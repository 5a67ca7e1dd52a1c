# Asset table tests: the committed fixture folder is embedded the same way the real page is.
include(GoogleTest)
find_package(GTest REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(ASSET_TEST_CRYPTO REQUIRED IMPORTED_TARGET libcrypto)

embed_page_assets(TARGET fixture_page_assets
  DIST ${CMAKE_CURRENT_LIST_DIR}/fixture_dist
  PREFIX fixture_assets)

add_executable(asset_table_test ${CMAKE_CURRENT_LIST_DIR}/asset_table_test.cpp)
target_link_libraries(asset_table_test PRIVATE
  fixture_page_assets framework_core GTest::gtest_main PkgConfig::ASSET_TEST_CRYPTO)
# Read only to compare against what was embedded.
target_compile_definitions(asset_table_test PRIVATE
  FIXTURE_DIST_DIR="${CMAKE_CURRENT_LIST_DIR}/fixture_dist")
gtest_discover_tests(asset_table_test)

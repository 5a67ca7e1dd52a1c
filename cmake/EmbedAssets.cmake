# embed_page_assets(TARGET <lib> DIST <dir> PREFIX <prefix> [DEPENDS <files>...])
#
# Compiles the built page folder <dir> into the static library <lib>, which provides
# `fw::AssetTable <prefix>_asset_table();` from the generated header "<prefix>.hpp".
# The generator re-runs whenever a file under <dir> is added, removed or changed (the folder is
# globbed again on every build) and whenever a file in DEPENDS changes, e.g. a stamp the page
# build touches. It rewrites only outputs whose content changed, so an unchanged page costs no
# recompilation.

# enable_language() works only at file scope, so it cannot wait for the function.
get_property(_embed_assets_languages GLOBAL PROPERTY ENABLED_LANGUAGES)
if(NOT "ASM" IN_LIST _embed_assets_languages)
  enable_language(ASM)
endif()
unset(_embed_assets_languages)

function(_embed_assets_define_tool)
  if(TARGET asset_embed)
    return()
  endif()
  find_package(PkgConfig REQUIRED)
  find_package(Threads REQUIRED)
  pkg_check_modules(ASSET_EMBED_BROTLIENC REQUIRED IMPORTED_TARGET libbrotlienc)
  pkg_check_modules(ASSET_EMBED_CRYPTO REQUIRED IMPORTED_TARGET libcrypto)
  set(root ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/..)
  set(dir ${root}/tools/asset_embed)
  add_executable(asset_embed
    ${dir}/asset_embed.cpp
    ${dir}/asset_index.cpp
    ${dir}/brotli_streams.cpp
    ${dir}/dist_walk.cpp
    ${dir}/embed_plan.cpp
    ${dir}/file_io.cpp
    ${dir}/generated_sources.cpp
    ${dir}/sha256.cpp)
  target_compile_features(asset_embed PRIVATE cxx_std_20)
  # Only the header-only parts of the asset table (the path hash, the slot layout) are used.
  target_include_directories(asset_embed PRIVATE ${root}/src)
  target_link_libraries(asset_embed PRIVATE
    PkgConfig::ASSET_EMBED_BROTLIENC PkgConfig::ASSET_EMBED_CRYPTO Threads::Threads)
endfunction()

function(embed_page_assets)
  cmake_parse_arguments(PARSE_ARGV 0 ARG "" "TARGET;DIST;PREFIX" "DEPENDS")
  foreach(required TARGET DIST PREFIX)
    if(NOT ARG_${required})
      message(FATAL_ERROR "embed_page_assets: ${required} is required")
    endif()
  endforeach()
  if(ARG_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "embed_page_assets: unknown arguments ${ARG_UNPARSED_ARGUMENTS}")
  endif()
  _embed_assets_define_tool()

  get_filename_component(dist ${ARG_DIST} ABSOLUTE)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${ARG_TARGET}_generated)
  set(generated ${out}/${ARG_PREFIX}.S ${out}/${ARG_PREFIX}.cpp ${out}/${ARG_PREFIX}.hpp
    ${out}/${ARG_PREFIX}.bin)
  set(stamp ${out}/${ARG_PREFIX}.stamp)

  # The folders are listed too: removing a file changes only its folder's time.
  file(GLOB_RECURSE dist_inputs CONFIGURE_DEPENDS LIST_DIRECTORIES true ${dist}/*)
  if(IS_DIRECTORY ${dist})
    list(APPEND dist_inputs ${dist})
  endif()

  # The stamp is the real output; the generated files are byproducts that keep their time when
  # their content did not change.
  add_custom_command(
    OUTPUT ${stamp}
    BYPRODUCTS ${generated}
    COMMAND asset_embed ${dist} ${out} ${ARG_PREFIX}
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS asset_embed ${dist_inputs} ${ARG_DEPENDS}
    COMMENT "Embedding page assets from ${dist}"
    VERBATIM)

  add_library(${ARG_TARGET} STATIC ${out}/${ARG_PREFIX}.S ${out}/${ARG_PREFIX}.cpp ${stamp})
  # The assembler does not report .incbin files as dependencies.
  set_source_files_properties(${out}/${ARG_PREFIX}.S
    PROPERTIES OBJECT_DEPENDS ${out}/${ARG_PREFIX}.bin)
  target_include_directories(${ARG_TARGET} PUBLIC ${out})
  target_compile_features(${ARG_TARGET} PUBLIC cxx_std_20)
  target_link_libraries(${ARG_TARGET} PUBLIC framework_core)
endfunction()

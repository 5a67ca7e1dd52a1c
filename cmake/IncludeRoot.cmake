# Every native library sees only the headers of the libraries it links: instead of the whole
# source tree, each gets an include root of its own holding just its folder (a link into src).
# A file that includes a header of a library its target does not link fails to build.
set(VELMORA_NATIVE_ROOT ${PROJECT_SOURCE_DIR}/src)

function(velmora_include_root target folder)
  set(root ${CMAKE_BINARY_DIR}/include_roots/${target})
  cmake_path(GET folder PARENT_PATH parent)
  file(MAKE_DIRECTORY ${root}/${parent})
  if(NOT EXISTS ${root}/${folder})
    file(CREATE_LINK ${VELMORA_NATIVE_ROOT}/${folder} ${root}/${folder} SYMBOLIC)
  endif()
  target_include_directories(${target} PUBLIC ${root})
endfunction()

# A feature folder's library: its sources, the framework core and the command helpers, and
# nothing of any other feature.
function(velmora_feature_library target folder)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${VELMORA_NATIVE_ROOT}/${folder}/*.cpp)
  add_library(${target} STATIC ${sources})
  target_link_libraries(${target} PUBLIC framework_core app_commands)
  velmora_include_root(${target} ${folder})
endfunction()

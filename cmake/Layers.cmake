# The C++ files in and below a folder.
function(velmora_sources result folder)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${folder}/*.cpp)
  set(${result} ${sources} PARENT_SCOPE)
endfunction()

# velmora_layer(NAME FOLDER [ON layer...] [WITHOUT regex]) makes src/FOLDER the library velmora_NAME.
#
# src/ is never on the include path. Each layer has an include root of its own, holding one link to its folder, and
# inherits the roots of the layers it stands on. So an include that runs upward does not compile.
function(velmora_layer name folder)
  cmake_parse_arguments(PARSE_ARGV 2 layer "" "WITHOUT" "ON")
  set(root ${PROJECT_BINARY_DIR}/layers/${name})
  cmake_path(GET folder PARENT_PATH parent)
  file(MAKE_DIRECTORY ${root}/${parent})
  file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${folder} ${root}/${folder} SYMBOLIC)

  velmora_sources(sources ${PROJECT_SOURCE_DIR}/src/${folder})
  if(layer_WITHOUT)
    list(FILTER sources EXCLUDE REGEX "/src/${folder}/${layer_WITHOUT}")
  endif()
  list(TRANSFORM layer_ON PREPEND velmora_)

  add_library(velmora_${name} STATIC ${sources} ${PROJECT_SOURCE_DIR}/include/velmora/export.h)
  set_target_properties(velmora_${name} PROPERTIES LINKER_LANGUAGE CXX)
  target_include_directories(velmora_${name} PUBLIC ${root})
  target_link_libraries(velmora_${name} PUBLIC ${layer_ON})
endfunction()

find_package(Threads REQUIRED)

# libxcrypt: the system's, or for a cross build the one that scripts/build has put into the build folder.
add_library(velmora_crypt INTERFACE)
if(CMAKE_CROSSCOMPILING)
  set(VELMORA_CRYPT_PREFIX ${PROJECT_BINARY_DIR}/libxcrypt CACHE PATH "Where libxcrypt for the target is installed")
  target_include_directories(velmora_crypt SYSTEM INTERFACE ${VELMORA_CRYPT_PREFIX}/include)
  target_link_libraries(velmora_crypt INTERFACE ${VELMORA_CRYPT_PREFIX}/lib/libcrypt.a)
else()
  target_link_libraries(velmora_crypt INTERFACE crypt)
endif()

if(VELMORA_TESTS)
  # Built from source, so that it has the target's word size and sanitizers.
  set(VELMORA_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's source tree")
  set(gtest ${VELMORA_GOOGLETEST_SOURCE}/googletest)
  set(gmock ${VELMORA_GOOGLETEST_SOURCE}/googlemock)
  add_library(velmora_googletest STATIC ${gtest}/src/gtest-all.cc ${gmock}/src/gmock-all.cc)
  target_include_directories(velmora_googletest SYSTEM PUBLIC ${gtest}/include ${gmock}/include PRIVATE ${gtest} ${gmock})
  target_compile_options(velmora_googletest PRIVATE -O0 -w)
  target_link_libraries(velmora_googletest PUBLIC Threads::Threads)
endif()

# What `cmake --install` gives: the headers, the library, and the package that find_package(VelmoraClient) finds.
include(CMakePackageConfigHelpers)
include(GNUInstallDirs)

set(package_folder ${CMAKE_INSTALL_LIBDIR}/cmake/VelmoraClient)
set(version_file ${PROJECT_BINARY_DIR}/VelmoraClientConfigVersion.cmake)
write_basic_package_version_file(${version_file} COMPATIBILITY SameMajorVersion)

install(DIRECTORY include/velmora ${PROJECT_BINARY_DIR}/include/velmora TYPE INCLUDE)
install(TARGETS VelmoraClient EXPORT VelmoraClient INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(EXPORT VelmoraClient NAMESPACE Velmora:: FILE VelmoraClientConfig.cmake DESTINATION ${package_folder})
install(FILES ${version_file} DESTINATION ${package_folder})

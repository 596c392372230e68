# Installs what a program outside this tree needs: the shared library with
# its soname links, the public headers, a CMake package (find_package(Folvane)
# gives Folvane::folvane) and a pkg-config file (folvane.pc).
include(CMakePackageConfigHelpers)

set(FOLVANE_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Folvane)

install(TARGETS folvane EXPORT FolvaneTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/include/folvane
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}
  FILES_MATCHING PATTERN "*.h")

install(EXPORT FolvaneTargets
  NAMESPACE Folvane::
  DESTINATION ${FOLVANE_CMAKE_DIR})
configure_package_config_file(${CMAKE_CURRENT_SOURCE_DIR}/cmake/FolvaneConfig.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/FolvaneConfig.cmake
  INSTALL_DESTINATION ${FOLVANE_CMAKE_DIR})
# Same major version, this minor or a later one.
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/FolvaneConfigVersion.cmake
  VERSION ${PROJECT_VERSION}
  COMPATIBILITY SameMajorVersion)
install(FILES
  ${CMAKE_CURRENT_BINARY_DIR}/FolvaneConfig.cmake
  ${CMAKE_CURRENT_BINARY_DIR}/FolvaneConfigVersion.cmake
  DESTINATION ${FOLVANE_CMAKE_DIR})

# pkg-config: the public headers include Boost's, which has no pkg-config
# module; its directory goes into Cflags unless the compiler searches it
# anyway. The libraries the shared library itself links are private:
# Requires.private lists them for static linking only.
set(FOLVANE_PC_CFLAGS "")
foreach(dir ${Boost_INCLUDE_DIRS})
  if(NOT dir IN_LIST CMAKE_CXX_IMPLICIT_INCLUDE_DIRECTORIES)
    string(APPEND FOLVANE_PC_CFLAGS " -I${dir}")
  endif()
endforeach()
# The prefix is found from the file's own place, so that the file stays right
# for any prefix given to cmake --install.
if(IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}")
  set(FOLVANE_PC_PREFIX "${CMAKE_INSTALL_PREFIX}")
else()
  file(RELATIVE_PATH FOLVANE_PC_UP "/root/${CMAKE_INSTALL_LIBDIR}/pkgconfig" "/root")
  set(FOLVANE_PC_PREFIX "\${pcfiledir}/${FOLVANE_PC_UP}")
endif()
list(JOIN FOLVANE_PC_REQUIRES_PRIVATE " " FOLVANE_PC_REQUIRES_PRIVATE_TEXT)
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/cmake/folvane.pc.in
  ${CMAKE_CURRENT_BINARY_DIR}/folvane.pc @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/folvane.pc
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

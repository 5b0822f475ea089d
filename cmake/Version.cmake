# The project's version (project(... VERSION ...)) and the commit built, as a header every
# program can include:
#   target_link_libraries(program PRIVATE mac_version)   then   #include "mac/Version.h"
# The header is written at every build (and only changes when the commit does), so that a
# program never claims a commit it was not built from.
set(MAC_VERSION_HEADER ${PROJECT_BINARY_DIR}/generated/mac/Version.h)
add_custom_target(mac_version_header
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DTEMPLATE=${CMAKE_CURRENT_LIST_DIR}/Version.h.in
          -DOUTPUT=${MAC_VERSION_HEADER} -DPROJECT_VERSION=${PROJECT_VERSION}
          -P ${CMAKE_CURRENT_LIST_DIR}/WriteVersion.cmake
  BYPRODUCTS ${MAC_VERSION_HEADER}
  COMMENT "Version header")
add_library(mac_version INTERFACE)
add_dependencies(mac_version mac_version_header)
target_include_directories(mac_version INTERFACE ${PROJECT_BINARY_DIR}/generated)

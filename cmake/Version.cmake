# The project's version (project(... VERSION ...)) as a header every program can include:
#   target_link_libraries(program PRIVATE mac_version)   then   #include "mac/Version.h"
configure_file(${CMAKE_CURRENT_LIST_DIR}/Version.h.in ${PROJECT_BINARY_DIR}/generated/mac/Version.h @ONLY)
add_library(mac_version INTERFACE)
target_include_directories(mac_version INTERFACE ${PROJECT_BINARY_DIR}/generated)

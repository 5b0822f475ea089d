# Debian packages, one per install component (cpack -G DEB in the build tree):
#   mac-platform   the shared libraries both programs load
#   mac-appserver  the application server (depends on mac-platform)
#   mac-host       the host program and the module (depends on mac-platform)
#   mac-gateway    the session gateway (depends on mac-host)
# Both programs load the same libraries; a package of their own keeps each file in one package.
set(CPACK_PACKAGE_NAME mac)
set(CPACK_PACKAGE_VENDOR "Planejamento de Bordo")
set(CPACK_PACKAGE_CONTACT "Planejamento de Bordo <suporte@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Check-list maintenance of the flight catering planning")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_GENERATOR DEB)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_COMPONENTS_ALL platform appserver host gateway)

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
# The packages' dependencies on Debian's libraries come from the programs themselves;
# our own libraries are found in the private directory.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS
    ${CMAKE_BINARY_DIR}/${MAC_PRIVATE_LIBDIR})
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)

set(CPACK_DEBIAN_PLATFORM_PACKAGE_NAME mac-platform)
set(CPACK_DEBIAN_APPSERVER_PACKAGE_NAME mac-appserver)
set(CPACK_DEBIAN_HOST_PACKAGE_NAME mac-host)
set(CPACK_DEBIAN_GATEWAY_PACKAGE_NAME mac-gateway)
set(CPACK_COMPONENT_PLATFORM_DESCRIPTION "Shared libraries of the check-list programs")
set(CPACK_COMPONENT_APPSERVER_DESCRIPTION
    "Application server of the check-list module (JSON-RPC over HTTP, SQLite or PostgreSQL)")
set(CPACK_COMPONENT_HOST_DESCRIPTION "Host program and check-list module")
set(CPACK_COMPONENT_APPSERVER_DEPENDS platform)
set(CPACK_COMPONENT_HOST_DEPENDS platform)
set(CPACK_COMPONENT_GATEWAY_DESCRIPTION
    "Session gateway: many planners at once on the browser front end, one host per session")
set(CPACK_COMPONENT_GATEWAY_DEPENDS host platform)
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
# The services' maintainer scripts make the user and directories with systemd's tools, or with
# adduser where those are missing.
set(CPACK_DEBIAN_APPSERVER_PACKAGE_DEPENDS "systemd | adduser")
set(CPACK_DEBIAN_GATEWAY_PACKAGE_DEPENDS "systemd | adduser")
# Each service's package makes the service's user and directories when it is configured, stops
# its units when it is removed, and takes its configuration and runtime directories when it is
# purged (its data and user stay); its configuration in /etc stays the administrator's on
# upgrades. The runtime directories are the tmpfiles.d lines under /run.
function(mac_package_service_scripts component service not_started)
  set(MAC_SERVICE ${service})
  set(MAC_NOT_STARTED "${not_started}")
  file(STRINGS ${PROJECT_SOURCE_DIR}/deploy/systemd/${service}.tmpfiles runtime_lines REGEX "^d /run/")
  set(MAC_RUNTIME_DIRECTORIES)
  foreach(line ${runtime_lines})
    string(REGEX REPLACE "^d (/run/[^ ]+) .*" "\\1" directory "${line}")
    list(APPEND MAC_RUNTIME_DIRECTORIES ${directory})
  endforeach()
  list(JOIN MAC_RUNTIME_DIRECTORIES " " MAC_RUNTIME_DIRECTORIES)
  set(scripts)
  foreach(script postinst prerm postrm)
    configure_file(${PROJECT_SOURCE_DIR}/deploy/debian/${script}.in
                   ${CMAKE_BINARY_DIR}/deploy/debian/${component}/${script} @ONLY
                   FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                    WORLD_READ WORLD_EXECUTE)
    list(APPEND scripts ${CMAKE_BINARY_DIR}/deploy/debian/${component}/${script})
  endforeach()
  string(TOUPPER ${component} name)
  set(CPACK_DEBIAN_${name}_PACKAGE_CONTROL_EXTRA
      ${scripts} ${PROJECT_SOURCE_DIR}/deploy/debian/${component}/conffiles PARENT_SCOPE)
  set(CPACK_DEBIAN_${name}_PACKAGE_CONTROL_STRICT_PERMISSION ON PARENT_SCOPE)
endfunction()
mac_package_service_scripts(appserver mac-appserver
  "The service is not started: it needs its database address in /etc/mac-appserver first.")
mac_package_service_scripts(gateway mac-gateway
  "The service is not started: it needs /etc/mac-gateway/gateway.toml and its planners first.")

include(CPack)

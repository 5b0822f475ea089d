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
# The server's configuration lives in /etc and stays the administrator's on upgrades.
set(CPACK_DEBIAN_APPSERVER_PACKAGE_CONTROL_EXTRA
    ${PROJECT_SOURCE_DIR}/deploy/debian/postinst ${PROJECT_SOURCE_DIR}/deploy/debian/conffiles)
set(CPACK_DEBIAN_APPSERVER_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_GATEWAY_PACKAGE_CONTROL_EXTRA ${PROJECT_SOURCE_DIR}/deploy/debian/gateway/postinst)
set(CPACK_DEBIAN_GATEWAY_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)

# What `cmake --install` places, in three components that become the Debian packages:
#   platform   the shared libraries of platform/, which both programs load (mac-platform)
#   appserver  the application server, its schema, configuration, systemd units and nginx site
#   host       the host program, the module and the host framework library
#   gateway    the session gateway, its systemd unit, nginx site and example configuration
# Programs find the libraries through an rpath relative to themselves, and the libraries find
# each other beside themselves, so the tree works wherever it is put (a staging prefix, /usr).

set(MAC_SYSTEMD_UNITDIR lib/systemd/system)
set(MAC_SYSUSERSDIR lib/sysusers.d)
set(MAC_DATADIR ${CMAKE_INSTALL_DATADIR}/pkg_mac03000)

foreach(program mac-appserver mac-host mac-gateway)
  set_target_properties(${program} PROPERTIES INSTALL_RPATH "$ORIGIN/../${MAC_PRIVATE_LIBDIR}")
endforeach()
# Every shared library of platform/ goes with the platform component, as new ones appear.
set(mac_platform_libraries)
get_property(mac_platform_dirs DIRECTORY ${PROJECT_SOURCE_DIR}/platform PROPERTY SUBDIRECTORIES)
foreach(dir ${mac_platform_dirs})
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "SHARED_LIBRARY")
      list(APPEND mac_platform_libraries ${target})
    endif()
  endforeach()
endforeach()
set(mac_host_libraries machost PKG_MAC03000)
foreach(library ${mac_platform_libraries} ${mac_host_libraries})
  set_target_properties(${library} PROPERTIES INSTALL_RPATH "$ORIGIN")
endforeach()

install(TARGETS ${mac_platform_libraries}
        LIBRARY DESTINATION ${MAC_PRIVATE_LIBDIR} COMPONENT platform)

install(TARGETS mac-appserver RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT appserver)
install(FILES ${PROJECT_SOURCE_DIR}/appserver/schema.sql ${PROJECT_SOURCE_DIR}/appserver/schema-audit.sql
        DESTINATION ${MAC_DATADIR} COMPONENT appserver)
# The server's configuration goes to /etc when the prefix is /usr (the Debian packages), to
# PREFIX/etc otherwise: decided when installing, since the prefix may be chosen only then.
install(CODE "
  if(CMAKE_INSTALL_PREFIX STREQUAL \"/usr\")
    set(mac_confdir /etc/mac-appserver)
  else()
    set(mac_confdir \${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_SYSCONFDIR}/mac-appserver)
  endif()
  file(INSTALL ${PROJECT_SOURCE_DIR}/deploy/config/appserver.toml DESTINATION \${mac_confdir})"
  COMPONENT appserver)
install(FILES ${PROJECT_SOURCE_DIR}/deploy/systemd/mac-appserver.service
              ${PROJECT_SOURCE_DIR}/deploy/systemd/mac-appserver@.service
        DESTINATION ${MAC_SYSTEMD_UNITDIR} COMPONENT appserver)
install(FILES ${PROJECT_SOURCE_DIR}/deploy/systemd/mac-appserver.sysusers
        DESTINATION ${MAC_SYSUSERSDIR} RENAME mac-appserver.conf COMPONENT appserver)
install(FILES ${PROJECT_SOURCE_DIR}/deploy/nginx/mac-appserver.conf
        DESTINATION ${MAC_DATADIR}/nginx COMPONENT appserver)
install(PROGRAMS ${PROJECT_SOURCE_DIR}/deploy/nginx/make-certificates
        DESTINATION ${MAC_DATADIR}/nginx COMPONENT appserver)

install(TARGETS mac-host RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT host)
install(TARGETS ${mac_host_libraries}
        LIBRARY DESTINATION ${MAC_PRIVATE_LIBDIR} COMPONENT host)
install(FILES ${PROJECT_SOURCE_DIR}/deploy/config/host.toml
        DESTINATION ${MAC_DATADIR}/examples COMPONENT host)

install(TARGETS mac-gateway RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT gateway)
install(FILES ${PROJECT_SOURCE_DIR}/deploy/systemd/mac-gateway.service
        DESTINATION ${MAC_SYSTEMD_UNITDIR} COMPONENT gateway)
install(FILES ${PROJECT_SOURCE_DIR}/deploy/systemd/mac-gateway.sysusers
        DESTINATION ${MAC_SYSUSERSDIR} RENAME mac-gateway.conf COMPONENT gateway)
install(FILES ${PROJECT_SOURCE_DIR}/deploy/nginx/mac-gateway.conf
        DESTINATION ${MAC_DATADIR}/nginx COMPONENT gateway)
install(FILES ${PROJECT_SOURCE_DIR}/deploy/config/gateway.toml ${PROJECT_SOURCE_DIR}/deploy/config/gateway-host.toml
        DESTINATION ${MAC_DATADIR}/examples COMPONENT gateway)

# What `cmake --install` places, in three components that become the Debian packages:
#   platform   the shared libraries of platform/, which both programs load (mac-platform)
#   appserver  the application server, its schema, configuration, systemd units and nginx site
#   host       the host program, the module and the host framework library
#   gateway    the session gateway, its configuration, systemd unit and nginx site
# Programs find the libraries through an rpath relative to themselves, and the libraries find
# each other beside themselves, so the tree works wherever it is put (a staging prefix, /usr).

set(MAC_SYSTEMD_UNITDIR lib/systemd/system)
set(MAC_SYSUSERSDIR lib/sysusers.d)
set(MAC_TMPFILESDIR lib/tmpfiles.d)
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
# A service's configuration goes to /etc/SERVICE when the prefix is /usr (the Debian packages),
# to PREFIX/etc/SERVICE otherwise: decided when installing, since the prefix may be chosen only
# then. Each file is given as SOURCE=INSTALLED_NAME.
function(mac_install_configuration component service)
  set(files)
  foreach(pair ${ARGN})
    string(REPLACE "=" ";" pair "${pair}")
    list(GET pair 0 file)
    list(GET pair 1 name)
    string(APPEND files "
  file(INSTALL DESTINATION \${confdir} TYPE FILE RENAME ${name}
       FILES ${PROJECT_SOURCE_DIR}/deploy/config/${file})")
  endforeach()
  install(CODE "
  if(CMAKE_INSTALL_PREFIX STREQUAL \"/usr\")
    set(confdir /etc/${service})
  else()
    set(confdir \${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_SYSCONFDIR}/${service})
  endif()${files}"
    COMPONENT ${component})
endfunction()

# A service's system user and the directories it needs, named after the service.
function(mac_install_service_accounts component service)
  install(FILES ${PROJECT_SOURCE_DIR}/deploy/systemd/${service}.sysusers
          DESTINATION ${MAC_SYSUSERSDIR} RENAME ${service}.conf COMPONENT ${component})
  install(FILES ${PROJECT_SOURCE_DIR}/deploy/systemd/${service}.tmpfiles
          DESTINATION ${MAC_TMPFILESDIR} RENAME ${service}.conf COMPONENT ${component})
endfunction()

mac_install_configuration(appserver mac-appserver appserver.toml=appserver.toml)
install(FILES ${PROJECT_SOURCE_DIR}/deploy/systemd/mac-appserver.service
              ${PROJECT_SOURCE_DIR}/deploy/systemd/mac-appserver@.service
        DESTINATION ${MAC_SYSTEMD_UNITDIR} COMPONENT appserver)
mac_install_service_accounts(appserver mac-appserver)
install(FILES ${PROJECT_SOURCE_DIR}/deploy/nginx/mac-appserver.conf
        DESTINATION ${MAC_DATADIR}/nginx COMPONENT appserver)
install(PROGRAMS ${PROJECT_SOURCE_DIR}/deploy/nginx/make-certificates
        DESTINATION ${CMAKE_INSTALL_BINDIR} RENAME mac-make-certificates COMPONENT appserver)

install(TARGETS mac-host RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT host)
install(TARGETS ${mac_host_libraries}
        LIBRARY DESTINATION ${MAC_PRIVATE_LIBDIR} COMPONENT host)
install(FILES ${PROJECT_SOURCE_DIR}/deploy/config/host.toml
        DESTINATION ${MAC_DATADIR}/examples COMPONENT host)

install(TARGETS mac-gateway RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT gateway)
install(FILES ${PROJECT_SOURCE_DIR}/deploy/systemd/mac-gateway.service
        DESTINATION ${MAC_SYSTEMD_UNITDIR} COMPONENT gateway)
mac_install_service_accounts(gateway mac-gateway)
install(FILES ${PROJECT_SOURCE_DIR}/deploy/nginx/mac-gateway.conf
        DESTINATION ${MAC_DATADIR}/nginx COMPONENT gateway)
# The gateway's own file and the one its sessions' hosts read (its host_config).
mac_install_configuration(gateway mac-gateway gateway.toml=gateway.toml gateway-host.toml=host.toml)

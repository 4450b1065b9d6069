# Installation into the usual places and the Debian package (cpack -G DEB).
include(GNUInstallDirs)

set(velmar_packaging ${PROJECT_SOURCE_DIR}/packaging)

if(TARGET velmar-cli)
  install(TARGETS velmar-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
if(TARGET Velmar)
  install(TARGETS Velmar RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${velmar_packaging}/velmar.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${velmar_packaging}/velmar.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
  install(FILES ${velmar_packaging}/velmar-awl.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
endif()

# The man page carries the version; Debian wants it compressed.
configure_file(${velmar_packaging}/velmar-cli.1 ${CMAKE_BINARY_DIR}/packaging/velmar-cli.1 @ONLY)
set(velmar_man ${CMAKE_BINARY_DIR}/packaging/velmar-cli.1)
find_program(VELMAR_GZIP gzip)
if(VELMAR_GZIP)
  add_custom_command(OUTPUT ${velmar_man}.gz
                     COMMAND ${VELMAR_GZIP} -9 -n -c ${velmar_man} > ${velmar_man}.gz
                     DEPENDS ${velmar_man}
                     COMMENT "Compressing the man page")
  add_custom_target(velmar_man_page ALL DEPENDS ${velmar_man}.gz)
  set(velmar_man ${velmar_man}.gz)
endif()
install(FILES ${velmar_man} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velmar)
set(CPACK_PACKAGE_VENDOR "Velmar project")
set(CPACK_PACKAGE_CONTACT "Velmar project")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Konvertierungstool AWL --> ProTool/Pro")
set(CPACK_PACKAGE_DESCRIPTION [=[
Velmar converts the AWL source of a STEP 7 fault-message DB into the
message import file of ProTool/Pro, and writes empty fault-message DBs
as AWL source. German user interface (Velmar) and command-line tool
(velmar-cli).]=])
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Velmar project")
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_STRIP_FILES ON)
# dpkg-shlibdeps names the library packages with their versions; without it
# the Qt runtime packages are named by hand.
find_program(VELMAR_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(VELMAR_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
elseif(TARGET Velmar)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6widgets6, libqt6gui6, libqt6core6")
endif()
include(CPack)

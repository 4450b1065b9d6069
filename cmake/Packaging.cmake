# Installation into the usual places and the Debian package (cpack -G DEB);
# on Windows the zip of velmar-cli instead (cmake/WindowsPackage.cmake).
if(WIN32)
  include(${CMAKE_CURRENT_LIST_DIR}/WindowsPackage.cmake)
  return()
endif()
include(GNUInstallDirs)

set(velmar_packaging ${PROJECT_SOURCE_DIR}/packaging)

if(TARGET velmar-cli)
  install(TARGETS velmar-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
if(TARGET velmar_xlsx)
  install(TARGETS velmar_xlsx LIBRARY DESTINATION ${VELMAR_MODULE_DIR})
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

# Man pages and the change log carry version and contact; Debian wants them
# compressed, without a time stamp in the gzip header.
find_program(VELMAR_GZIP gzip)
set(velmar_doc_dir ${CMAKE_INSTALL_DATADIR}/doc/velmar)
function(velmar_install_compressed source destination)
  get_filename_component(name ${source} NAME)
  set(configured ${CMAKE_BINARY_DIR}/packaging/${name})
  configure_file(${source} ${configured} @ONLY)
  if(VELMAR_GZIP)
    add_custom_command(OUTPUT ${configured}.gz
                       COMMAND ${VELMAR_GZIP} -9 -n -c ${configured} > ${configured}.gz
                       DEPENDS ${configured}
                       COMMENT "Compressing ${name}")
    add_custom_target(velmar_compress_${name} ALL DEPENDS ${configured}.gz)
    set(configured ${configured}.gz)
  endif()
  install(FILES ${configured} DESTINATION ${destination})
endfunction()

velmar_install_compressed(${velmar_packaging}/velmar-cli.1 ${CMAKE_INSTALL_MANDIR}/man1)
if(TARGET Velmar)
  velmar_install_compressed(${velmar_packaging}/Velmar.1 ${CMAKE_INSTALL_MANDIR}/man1)
endif()
velmar_install_compressed(${velmar_packaging}/changelog ${velmar_doc_dir})
# The licence of the program and of what it carries, in Debian's
# machine-readable form.
configure_file(${velmar_packaging}/copyright ${CMAKE_BINARY_DIR}/packaging/copyright @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/packaging/copyright DESTINATION ${velmar_doc_dir})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velmar)
set(CPACK_PACKAGE_VENDOR "Velmar project")
set(CPACK_PACKAGE_CONTACT "${VELMAR_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Konvertierungstool AWL --> ProTool/Pro")
set(CPACK_PACKAGE_DESCRIPTION [=[
Velmar converts the AWL source of a STEP 7 fault-message DB into the
message import file of ProTool/Pro, and writes empty fault-message DBs
as AWL source. German user interface (Velmar) and command-line tool
(velmar-cli).]=])
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${VELMAR_MAINTAINER}")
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
# Qt's own dialogs speak German only with Qt's translations installed.
if(TARGET Velmar)
  if(CPACK_DEBIAN_PACKAGE_DEPENDS)
    string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS ", qt6-translations-l10n")
  else()
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-translations-l10n")
  endif()
endif()
include(CPack)

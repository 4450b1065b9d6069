# velmar-VERSION-win64.zip: Velmar.exe and velmar-cli.exe with the DLLs and
# Qt plugins they load (the layout windeployqt makes), the examples, a German
# LIESMICH.txt and the licences, text files with CR LF, all in one folder.
set(velmar_zip_dir ${CMAKE_BINARY_DIR}/packaging/windows)

# Text files for Windows: LF turned into CR LF; CONFIGURE fills in @VARS@.
function(velmar_windows_text source target)
  cmake_parse_arguments(arg "CONFIGURE" "" "" ${ARGN})
  file(READ ${source} text)
  if(arg_CONFIGURE)
    string(CONFIGURE "${text}" text @ONLY)
  endif()
  string(REPLACE "\r\n" "\n" text "${text}")
  string(REPLACE "\n" "\r\n" text "${text}")
  file(WRITE ${target} "${text}")
  set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
endfunction()

velmar_windows_text(${PROJECT_SOURCE_DIR}/packaging/windows/LIESMICH.txt ${velmar_zip_dir}/LIESMICH.txt CONFIGURE)
install(FILES ${velmar_zip_dir}/LIESMICH.txt DESTINATION .)
if(EXISTS ${PROJECT_SOURCE_DIR}/LICENSE)
  velmar_windows_text(${PROJECT_SOURCE_DIR}/LICENSE ${velmar_zip_dir}/LICENSE.txt)
  install(FILES ${velmar_zip_dir}/LICENSE.txt DESTINATION .)
endif()

install(TARGETS velmar-cli RUNTIME DESTINATION .)
if(TARGET Velmar)
  install(TARGETS Velmar RUNTIME DESTINATION .)
endif()
if(TARGET velmar_xlsx)
  install(TARGETS velmar_xlsx LIBRARY DESTINATION .)
endif()
install(FILES ${VELMAR_WINDOWS_DLLS} DESTINATION .)
foreach(plugin ${VELMAR_WINDOWS_PLUGINS})
  get_filename_component(folder ${plugin} DIRECTORY)
  install(FILES ${VELMAR_QT_KIT}/plugins/${plugin} DESTINATION ${folder})
endforeach()
# CPACK_STRIP_FILES strips only the targets built here; Qt's and the
# compiler's DLLs come with their debug sections (libstdc++-6.dll 23.7 MB,
# 1.95 MB without). Stripped as installed, the copies in bin/ stay whole.
set(velmar_foreign_binaries ${VELMAR_WINDOWS_PLUGINS})
foreach(dll ${VELMAR_WINDOWS_DLLS})
  get_filename_component(name ${dll} NAME)
  list(APPEND velmar_foreign_binaries ${name})
endforeach()
if(velmar_foreign_binaries)
  if(NOT CMAKE_STRIP)
    message(FATAL_ERROR "Kein strip für die DLLs des Zip-Archivs (x86_64-w64-mingw32-strip)")
  endif()
  install(CODE "
    foreach(binary ${velmar_foreign_binaries})
      execute_process(COMMAND \"${CMAKE_STRIP}\" --strip-unneeded
                              \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/\${binary}\"
                      RESULT_VARIABLE failed)
      if(failed)
        message(FATAL_ERROR \"strip \${binary}: \${failed}\")
      endif()
    endforeach()")
endif()
file(GLOB velmar_examples ${PROJECT_SOURCE_DIR}/examples/*.AWL ${PROJECT_SOURCE_DIR}/examples/*.txt)
install(FILES ${velmar_examples} DESTINATION examples)

# What the zip carries of others, with their licences and where it came from.
set(velmar_licenses ${velmar_zip_dir}/Lizenzen)
if(VELMAR_QT_KIT)
  file(READ ${VELMAR_QT_KIT}/velmar-source-package qt_source)
  string(STRIP "${qt_source}" qt_source)
  file(WRITE ${velmar_licenses}/Qt.txt
"Qt 6 (Qt6Core.dll, Qt6Gui.dll, Qt6Widgets.dll, platforms\\qwindows.dll,
styles\\qwindowsvistastyle.dll) steht unter der GNU Lesser General Public
License 3 (LGPL-3.0-only.txt, mit GPL-3.0-only.txt, auf die sie verweist).
Velmar bindet Qt dynamisch: die DLLs lassen sich durch eine andere Qt-Version
gleicher Schnittstelle ersetzen.

Gebaut mit mingw-w64 aus Debians Quellpaket ${qt_source}
(Debian 12 \"bookworm\", main; apt-get source qt6-base), unverändert, mit dem
Rezept scripts/qt_windows_kit.sh aus Velmars Quelltext.

libstdc++-6.dll, libgcc_s_seh-1.dll und libwinpthread-1.dll sind die
Laufzeitbibliotheken von mingw-w64 (GCC Runtime Library Exception bzw. MIT).
")
  foreach(licence LGPL-3.0-only.txt GPL-3.0-only.txt)
    velmar_windows_text(${VELMAR_QT_KIT}/${licence} ${velmar_licenses}/${licence})
  endforeach()
endif()
if(VELMAR_WINDOWS_LIBS)
  file(READ ${VELMAR_WINDOWS_LIBS}/velmar-source-packages libs_source)
  file(WRITE ${velmar_licenses}/Bibliotheken.txt
"Für die Meldungsliste (export, generate --texts, Extras im Fenster) sind
gebaut mit mingw-w64 aus Debians Quellpaketen (Debian 12 \"bookworm\"), mit
dem Rezept scripts/windows_libs.sh aus Velmars Quelltext:

${libs_source}
libxlsxwriter (BSD-2-Clause), minizip und zlib (zlib-Lizenz) und expat (MIT)
sind in velmar_xlsx.dll und die Programme gebunden; libcsv (LGPL-2.1) liegt
als libcsv.dll bei und lässt sich ersetzen. Die Lizenztexte liegen hier.
")
  file(GLOB lib_licences ${VELMAR_WINDOWS_LIBS}/licenses/*.txt)
  foreach(licence ${lib_licences})
    get_filename_component(name ${licence} NAME)
    velmar_windows_text(${licence} ${velmar_licenses}/${name})
  endforeach()
endif()
foreach(note Qt.txt Bibliotheken.txt)
  if(EXISTS ${velmar_licenses}/${note})
    velmar_windows_text(${velmar_licenses}/${note} ${velmar_licenses}/${note})
  endif()
endforeach()
if(EXISTS ${velmar_licenses})
  install(DIRECTORY ${velmar_licenses}/ DESTINATION Lizenzen)
endif()

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME velmar)
set(CPACK_PACKAGE_VENDOR "Velmar project")
set(CPACK_PACKAGE_FILE_NAME velmar-${PROJECT_VERSION}-win64)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_STRIP_FILES ON)
include(CPack)

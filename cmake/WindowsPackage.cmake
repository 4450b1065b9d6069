# velmar-cli-VERSION-win64.zip: velmar-cli.exe, the example, a German README
# and the licence, as text files with CR LF, all in one folder.
set(velmar_zip_dir ${CMAKE_BINARY_DIR}/packaging/windows)

# Text files for Windows: the version filled in, LF turned into CR LF.
function(velmar_windows_text source target)
  file(READ ${source} text)
  string(CONFIGURE "${text}" text @ONLY)
  string(REPLACE "\r\n" "\n" text "${text}")
  string(REPLACE "\n" "\r\n" text "${text}")
  file(WRITE ${target} "${text}")
  set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
endfunction()
velmar_windows_text(${PROJECT_SOURCE_DIR}/packaging/windows/LIESMICH.txt ${velmar_zip_dir}/LIESMICH.txt)
if(EXISTS ${PROJECT_SOURCE_DIR}/LICENSE)
  velmar_windows_text(${PROJECT_SOURCE_DIR}/LICENSE ${velmar_zip_dir}/LICENSE.txt)
  install(FILES ${velmar_zip_dir}/LICENSE.txt DESTINATION .)
endif()

install(TARGETS velmar-cli RUNTIME DESTINATION .)
install(FILES ${velmar_zip_dir}/LIESMICH.txt DESTINATION .)
install(FILES ${PROJECT_SOURCE_DIR}/examples/DB13.AWL ${PROJECT_SOURCE_DIR}/examples/DB13.txt
        DESTINATION examples)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME velmar-cli)
set(CPACK_PACKAGE_VENDOR "Velmar project")
set(CPACK_PACKAGE_FILE_NAME velmar-cli-${PROJECT_VERSION}-win64)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_STRIP_FILES ON)
include(CPack)

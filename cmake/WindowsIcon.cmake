include_guard(GLOBAL)
# The desktop icon of the Windows build: packaging/velmar.svg rendered to a
# multi-size .ico at build time and bound into Velmar.exe as its icon
# resource. Renders with rsvg-convert and icotool (Debian: librsvg2-bin,
# icoutils; MSYS2: mingw-w64-x86_64-librsvg, icoutils) or ImageMagick.
#   velmar_windows_icon(TARGET)
enable_language(RC)

function(velmar_windows_icon target)
  set(svg ${PROJECT_SOURCE_DIR}/packaging/velmar.svg)
  set(ico ${CMAKE_CURRENT_BINARY_DIR}/velmar.ico)
  set(sizes 16 24 32 48 64 256)
  find_program(VELMAR_RSVG_CONVERT rsvg-convert)
  find_program(VELMAR_ICOTOOL icotool)
  find_program(VELMAR_MAGICK NAMES magick)
  if(VELMAR_RSVG_CONVERT AND VELMAR_ICOTOOL)
    set(commands)
    set(pngs)
    foreach(size ${sizes})
      set(png ${CMAKE_CURRENT_BINARY_DIR}/velmar-${size}.png)
      list(APPEND commands COMMAND ${VELMAR_RSVG_CONVERT} -w ${size} -h ${size} -o ${png} ${svg})
      list(APPEND pngs ${png})
    endforeach()
    # 256 px is stored as PNG inside the .ico, the smaller ones as bitmaps.
    list(REMOVE_AT pngs -1)
    add_custom_command(OUTPUT ${ico} ${commands}
                       COMMAND ${VELMAR_ICOTOOL} -c -o ${ico} ${pngs}
                               -r ${CMAKE_CURRENT_BINARY_DIR}/velmar-256.png
                       DEPENDS ${svg} COMMENT "Icon velmar.ico from velmar.svg" VERBATIM)
  elseif(VELMAR_MAGICK)
    string(JOIN "," sizes_list ${sizes})
    add_custom_command(OUTPUT ${ico}
                       COMMAND ${VELMAR_MAGICK} -background none ${svg}
                               -define icon:auto-resize=${sizes_list} ${ico}
                       DEPENDS ${svg} COMMENT "Icon velmar.ico from velmar.svg" VERBATIM)
  else()
    message(FATAL_ERROR "Für das Symbol von Velmar.exe fehlen rsvg-convert und icotool oder ImageMagick")
  endif()
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/velmar_icon.rc)
  file(WRITE ${rc} "IDI_ICON1 ICON \"velmar.ico\"\n")
  set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS ${ico})
  target_sources(${target} PRIVATE ${rc})
  add_custom_target(${target}_icon DEPENDS ${ico})
  add_dependencies(${target} ${target}_icon)
endfunction()

# The version resource that Explorer shows under "Details".
#   velmar_windows_version(TARGET DESCRIPTION)
function(velmar_windows_version target description)
  get_target_property(output ${target} OUTPUT_NAME)
  if(NOT output)
    set(output ${target})
  endif()
  get_target_property(type ${target} TYPE)
  if(type MATCHES "MODULE_LIBRARY|SHARED_LIBRARY")
    set(file_type VFT_DLL)
    set(suffix .dll)
  else()
    set(file_type VFT_APP)
    set(suffix .exe)
  endif()
  set(v ${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},${PROJECT_VERSION_PATCH},0)
  # Explorer shows the copyright line, not the company: the author is in both.
  # The texts are UTF-8 (an author's umlauts); a quote is doubled in rc.
  string(REPLACE "\"" "\"\"" author "${VELMAR_AUTHOR}")
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}_version.rc)
  file(WRITE ${rc} "#pragma code_page(65001)
#include <winver.h>
VS_VERSION_INFO VERSIONINFO
FILEVERSION ${v}
PRODUCTVERSION ${v}
FILEOS VOS_NT_WINDOWS32
FILETYPE ${file_type}
BEGIN
  BLOCK \"StringFileInfo\"
  BEGIN
    BLOCK \"040704E4\"
    BEGIN
      VALUE \"CompanyName\", \"${author}\"
      VALUE \"FileDescription\", \"${description}\"
      VALUE \"FileVersion\", \"${PROJECT_VERSION}\"
      VALUE \"InternalName\", \"${output}\"
      VALUE \"LegalCopyright\", \"© ${author}, MIT-Lizenz, siehe LICENSE.txt\"
      VALUE \"OriginalFilename\", \"${output}${suffix}\"
      VALUE \"ProductName\", \"Velmar\"
      VALUE \"ProductVersion\", \"${PROJECT_VERSION}\"
    END
  END
  BLOCK \"VarFileInfo\"
  BEGIN
    VALUE \"Translation\", 0x0407, 1252
  END
END
")
  target_sources(${target} PRIVATE ${rc})
endfunction()

# What the Windows cross build needs beyond the toolchain file: programs that
# carry their run-time libraries (no DLLs beside them), the header-only
# libraries from Debian's /usr/include, and GoogleTest built from Debian's
# source package with the cross compiler.
# The programs that link Qt share its run-time DLLs (libstdc++, libgcc,
# winpthread) instead: one C++ run-time in the process. They set the target
# property VELMAR_SHARED_RUNTIME.
add_link_options($<$<NOT:$<BOOL:$<TARGET_PROPERTY:VELMAR_SHARED_RUNTIME>>>:-static>)

# The kits: searched like the toolchain's own folder; Qt's host tools
# (moc, uic, rcc) are Debian's of the same version.
foreach(kit ${VELMAR_QT_KIT} ${VELMAR_WINDOWS_LIBS})
  list(APPEND CMAKE_FIND_ROOT_PATH ${kit})
endforeach()
if(VELMAR_QT_KIT)
  set(QT_HOST_PATH /usr CACHE PATH "")
  set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake CACHE PATH "")
endif()
if(VELMAR_WINDOWS_LIBS)
  set(ENV{PKG_CONFIG_LIBDIR} ${VELMAR_WINDOWS_LIBS}/lib/pkgconfig)
  set(ENV{PKG_CONFIG_PATH} "")
  # expat is linked statically there, without its DLL import markers.
  add_compile_definitions(XML_STATIC)
  # zlib too, into the module: Windows has no zlib1.dll of its own (wine
  # has, so only the zip test sees it). The "-lz" of the kit's pkg-config
  # files would find the import library first.
  find_library(VELMAR_STATIC_ZLIB NAMES libz.a REQUIRED)
  foreach(pkg MINIZIP XLSXWRITER)
    set(pkgcfg_lib_${pkg}_z ${VELMAR_STATIC_ZLIB} CACHE FILEPATH "zlib, static" FORCE)
  endforeach()
endif()
add_compile_definitions(_WIN32_WINNT=0x0601 WIN32_LEAN_AND_MEAN NOMINMAX)

# Only CLI/ and nlohmann/ are seen, never the rest of the host's /usr/include.
set(velmar_host_headers ${CMAKE_BINARY_DIR}/host-headers)
foreach(dir CLI nlohmann)
  if(NOT EXISTS /usr/include/${dir})
    message(FATAL_ERROR "/usr/include/${dir} fehlt (Pakete libcli11-dev und nlohmann-json3-dev)")
  endif()
  file(MAKE_DIRECTORY ${velmar_host_headers})
  file(CREATE_LINK /usr/include/${dir} ${velmar_host_headers}/${dir} SYMBOLIC)
endforeach()
# Config files of their own, so that find_package() in the areas finds them.
foreach(pkg_target IN ITEMS "CLI11;CLI11::CLI11" "nlohmann_json;nlohmann_json::nlohmann_json")
  list(GET pkg_target 0 pkg)
  list(GET pkg_target 1 target)
  file(WRITE ${CMAKE_BINARY_DIR}/host-config/${pkg}/${pkg}Config.cmake
"if(NOT TARGET ${target})
  add_library(${target} INTERFACE IMPORTED)
  set_target_properties(${target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${velmar_host_headers})
endif()
")
  set(${pkg}_DIR ${CMAKE_BINARY_DIR}/host-config/${pkg} CACHE PATH "" FORCE)
endforeach()

if(VELMAR_TESTS)
  set(VELMAR_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources for the cross build")
  if(NOT EXISTS ${VELMAR_GOOGLETEST_SOURCE}/CMakeLists.txt)
    message(FATAL_ERROR "${VELMAR_GOOGLETEST_SOURCE} fehlt (Paket googletest)")
  endif()
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
  # The tests are listed when ctest runs, under wine, not while building.
  set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)
  add_subdirectory(${VELMAR_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
endif()

# The DLLs the programs load, beside them in bin/ as in the zip (the layout
# windeployqt makes): Qt with its windows plugin and style, the C++ run-time
# that Qt was built with, and libcsv. VELMAR_WINDOWS_DLLS and
# VELMAR_WINDOWS_PLUGINS (folder/file.dll) name them for the package.
set(VELMAR_WINDOWS_DLLS)
set(VELMAR_WINDOWS_PLUGINS)
if(VELMAR_WINDOWS_LIBS)
  list(APPEND VELMAR_WINDOWS_DLLS ${VELMAR_WINDOWS_LIBS}/bin/libcsv.dll)
endif()
if(VELMAR_QT_KIT)
  foreach(module Core Gui Widgets)
    list(APPEND VELMAR_WINDOWS_DLLS ${VELMAR_QT_KIT}/bin/Qt6${module}.dll)
  endforeach()
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libstdc++-6.dll
                  OUTPUT_VARIABLE velmar_libstdcxx OUTPUT_STRIP_TRAILING_WHITESPACE)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libgcc_s_seh-1.dll
                  OUTPUT_VARIABLE velmar_libgcc OUTPUT_STRIP_TRAILING_WHITESPACE)
  list(APPEND VELMAR_WINDOWS_DLLS ${velmar_libstdcxx} ${velmar_libgcc}
       /usr/${VELMAR_MINGW_PREFIX}/lib/libwinpthread-1.dll)
  list(APPEND VELMAR_WINDOWS_PLUGINS platforms/qwindows.dll styles/qwindowsvistastyle.dll)
endif()
foreach(dll ${VELMAR_WINDOWS_DLLS})
  if(NOT EXISTS ${dll})
    message(FATAL_ERROR "${dll} fehlt")
  endif()
  file(COPY ${dll} DESTINATION ${CMAKE_BINARY_DIR}/bin)
endforeach()
foreach(plugin ${VELMAR_WINDOWS_PLUGINS})
  get_filename_component(folder ${plugin} DIRECTORY)
  file(COPY ${VELMAR_QT_KIT}/plugins/${plugin} DESTINATION ${CMAKE_BINARY_DIR}/bin/${folder})
endforeach()

# What the Windows cross build needs beyond the toolchain file: programs that
# carry their run-time libraries (no DLLs beside them), the header-only
# libraries from Debian's /usr/include, and GoogleTest built from Debian's
# source package with the cross compiler.
add_link_options(-static)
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

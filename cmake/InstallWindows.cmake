# The Windows bundle, one folder that runs from wherever it is put: zelvar.exe, the DLLs and the
# plug-in it loads (named here: Qt 6.4 on Linux has no windeployqt), the Sora faces it registers
# and the licence notices. Nothing else of Qt goes in: no image-format or style plug-ins, which
# the program does not load. Included by Install.cmake.
include_guard(GLOBAL)

install(TARGETS zelvar RUNTIME DESTINATION .)

get_target_property(_qt_core Qt6::Core IMPORTED_LOCATION_RELEASE)
cmake_path(GET _qt_core PARENT_PATH _qt_bin)
cmake_path(GET _qt_bin PARENT_PATH _qt_prefix)
set(_qt_dlls "")
foreach(_module IN ITEMS Core Gui Widgets)
  get_target_property(_dll Qt6::${_module} IMPORTED_LOCATION_RELEASE)
  list(APPEND _qt_dlls "${_dll}")
endforeach()
set(_qwindows "${_qt_prefix}/plugins/platforms/qwindows.dll")

# The compiler's runtime, as the program and Qt import it.
set(_runtime_dlls "")
foreach(_dll IN ITEMS libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
  execute_process(COMMAND "${CMAKE_CXX_COMPILER}" -print-file-name=${_dll}
    OUTPUT_VARIABLE _path OUTPUT_STRIP_TRAILING_WHITESPACE)
  cmake_path(NORMAL_PATH _path)
  list(APPEND _runtime_dlls "${_path}")
endforeach()

foreach(_file IN LISTS _qt_dlls _runtime_dlls _qwindows)
  if(NOT EXISTS "${_file}")
    message(FATAL_ERROR "The Windows bundle needs ${_file}, which is not there")
  endif()
endforeach()
install(FILES ${_qt_dlls} ${_runtime_dlls} DESTINATION .)
install(FILES "${_qwindows}" DESTINATION platforms)
if(CMAKE_STRIP)
  # The prebuilt Qt keeps its symbols; the bundle needs none (the program is stripped by
  # install --strip and CPack).
  set(_installed "")
  foreach(_file IN LISTS _qt_dlls _runtime_dlls)
    cmake_path(GET _file FILENAME _name)
    list(APPEND _installed "${_name}")
  endforeach()
  list(APPEND _installed "platforms/qwindows.dll")
  install(CODE "
    foreach(_dll IN ITEMS ${_installed})
      execute_process(COMMAND \"${CMAKE_STRIP}\" --strip-unneeded \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/\${_dll}\"
        RESULT_VARIABLE _rc)
      if(NOT _rc EQUAL 0)
        message(FATAL_ERROR \"Could not strip \${_dll}\")
      endif()
    endforeach()")
endif()

get_target_property(_fonts zelvar ZELVAR_BUNDLED_FONTS)
install(FILES ${_fonts} DESTINATION fonts)
if(ZELVAR_LICENSE_FILES)
  install(FILES ${ZELVAR_LICENSE_FILES} DESTINATION licenses)
endif()

# What scripts/package-windows needs to know of this build, for the installers it makes from
# the installed folder: one NAME=value a line.
file(CONFIGURE OUTPUT "${PROJECT_BINARY_DIR}/packaging/windows/package.env" CONTENT
"NAME=${ZELVAR_APP_NAME}
VERSION=${PROJECT_VERSION}
PUBLISHER=${ZELVAR_ORGANIZATION}
HOMEPAGE=${ZELVAR_HOMEPAGE}
CONTACT=info@${ZELVAR_ORGANIZATION_DOMAIN}
SUMMARY=${ZELVAR_APP_SUMMARY}
COPYRIGHT=${ZELVAR_COPYRIGHT}
EXECUTABLE=${ZELVAR_EXECUTABLE}
APP_ID=${ZELVAR_APP_ID}
ICON=${ZELVAR_ICON_ICO}
" @ONLY)

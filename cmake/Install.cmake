# Install layout of the zelvar executable and its desktop integration: on Linux the desktop
# entry, the icon, AppStream metadata, the licence notices and the Sora weight rule; on macOS
# the licence notices in the bundle; on Windows the bundle folder of cmake/InstallWindows.cmake.
# The executable's own properties (bundle, subsystem, resources) are set where it is made, in
# src/host.
# Include after add_subdirectory(src), so that the zelvar target exists.
include_guard(GLOBAL)
include(GNUInstallDirs)

if(NOT TARGET zelvar)
  message(FATAL_ERROR "Install.cmake: include it after the zelvar target is made")
endif()

# Facts of the desktop entry, the metadata and the packages beside the program's identity, which
# the top-level CMakeLists.txt sets.
set(ZELVAR_LICENSE "MIT")
set(ZELVAR_RELEASE_DATE "2026-12-18")
set(ZELVAR_SCREENSHOT_URL "https://zelvar.uz/desktop/screenshot.png")
# Qt's xcb sets WM_CLASS to (executable name, application name): "zelvar", "Zelvar".
set(ZELVAR_WM_CLASS "Zelvar")
set(ZELVAR_DOC_DIR "${CMAKE_INSTALL_DATADIR}/doc/${ZELVAR_EXECUTABLE}")
# The Debian package's version: the release's, and for a release the Debian release it is built
# for (scripts/release sets "+deb12", "+deb13"), so that the packages of one version for both can
# lie in one folder and one apt repository.
set(ZELVAR_DEBIAN_VERSION_SUFFIX "" CACHE STRING "Appended to the version of the Debian package")
set(ZELVAR_DEBIAN_VERSION "${PROJECT_VERSION}${ZELVAR_DEBIAN_VERSION_SUFFIX}")

set(_pkg_src "${PROJECT_SOURCE_DIR}/packaging")
set(_pkg_bin "${PROJECT_BINARY_DIR}/packaging")

# The licence notices as the app packs them (cmake/LicenseNotices.cmake), for installing as files.
set(ZELVAR_LICENSE_FILES "")
foreach(_t IN ITEMS zelvar_license_notices zelvar zelvar_app)
  if(TARGET ${_t})
    get_target_property(_files ${_t} ZELVAR_LICENSE_FILES)
    if(_files)
      list(APPEND ZELVAR_LICENSE_FILES ${_files})
    endif()
  endif()
endforeach()

if(WIN32)
  include(InstallWindows)
  return()
endif()

install(TARGETS zelvar
  RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}"
  BUNDLE DESTINATION .)
if(UNIX AND NOT APPLE AND CMAKE_OBJCOPY)
  # The compiler's version notes are of no use in an installed program.
  install(CODE "execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
    \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/${ZELVAR_EXECUTABLE}\")")
endif()

if(APPLE)
  # Source properties are per directory: set them where zelvar is defined.
  if(ZELVAR_LICENSE_FILES)
    target_sources(zelvar PRIVATE ${ZELVAR_LICENSE_FILES})
    set_source_files_properties(${ZELVAR_LICENSE_FILES} TARGET_DIRECTORY zelvar PROPERTIES
      MACOSX_PACKAGE_LOCATION Resources/licenses)
  endif()
endif()

if(APPLE)
  # macdeployqt: put the Qt frameworks and plug-ins into the bundle.
  qt_generate_deploy_app_script(TARGET zelvar FILENAME_VARIABLE _deploy NO_UNSUPPORTED_PLATFORM_ERROR)
  install(SCRIPT "${_deploy}")
  return()
endif()

# Linux and other freedesktop systems.
configure_file("${_pkg_src}/linux/${ZELVAR_APP_ID}.desktop.in" "${_pkg_bin}/${ZELVAR_APP_ID}.desktop" @ONLY)
configure_file("${_pkg_src}/linux/${ZELVAR_APP_ID}.metainfo.xml.in"
  "${_pkg_bin}/${ZELVAR_APP_ID}.metainfo.xml" @ONLY)
install(FILES "${_pkg_bin}/${ZELVAR_APP_ID}.desktop" DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
install(FILES "${_pkg_bin}/${ZELVAR_APP_ID}.metainfo.xml" DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")
install(FILES "${ZELVAR_ICON_SVG}" DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps")
install(DIRECTORY "${ZELVAR_ICON_DIR}/hicolor" DESTINATION "${CMAKE_INSTALL_DATADIR}/icons")

# Debian's machine-readable copyright: the program's licence and the icon's.
install(FILES "${_pkg_src}/linux/debian/copyright" DESTINATION "${ZELVAR_DOC_DIR}")

# The manual page and the changelog, compressed as Debian keeps them (no name or time stamp in
# the gzip header, so the files stay the same from build to build).
find_program(GZIP_EXECUTABLE gzip REQUIRED)
foreach(_doc IN ITEMS "man/zelvar.1" "debian/changelog")
  get_filename_component(_name "${_doc}" NAME)
  configure_file("${_pkg_src}/linux/${_doc}.in" "${_pkg_bin}/${_name}" @ONLY)
  add_custom_command(OUTPUT "${_pkg_bin}/${_name}.gz"
    COMMAND "${GZIP_EXECUTABLE}" -9 -n -f -k "${_pkg_bin}/${_name}"
    DEPENDS "${_pkg_bin}/${_name}"
    COMMENT "Compressing ${_name}"
    VERBATIM)
  list(APPEND _compressed_docs "${_pkg_bin}/${_name}.gz")
endforeach()
add_custom_target(zelvar_docs ALL DEPENDS ${_compressed_docs})
install(FILES "${_pkg_bin}/zelvar.1.gz" DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")
install(FILES "${_pkg_bin}/changelog.gz" DESTINATION "${ZELVAR_DOC_DIR}")
if(ZELVAR_LICENSE_FILES)
  install(FILES ${ZELVAR_LICENSE_FILES} DESTINATION "${ZELVAR_DOC_DIR}/licenses")
endif()

# The Sora weight rule, in fontconfig's conf.avail and enabled by a link in conf.d. With the
# prefix /usr (the Debian package) the link goes to /etc/fonts/conf.d, as Debian's font packages
# do; otherwise to <prefix>/etc/fonts/conf.d, relative, so that a staged or unpacked tree keeps
# it whole.
set(_rule "60-zelvar-sora-weights.conf")
install(FILES "${_pkg_src}/linux/fontconfig/${_rule}" DESTINATION "${CMAKE_INSTALL_DATADIR}/fontconfig/conf.avail")
install(CODE "
  if(CMAKE_INSTALL_PREFIX STREQUAL \"/usr\")
    set(_conf_d \"/etc/fonts/conf.d\")
    set(_target \"/usr/${CMAKE_INSTALL_DATADIR}/fontconfig/conf.avail/${_rule}\")
  else()
    set(_conf_d \"\${CMAKE_INSTALL_PREFIX}/etc/fonts/conf.d\")
    set(_target \"../../../${CMAKE_INSTALL_DATADIR}/fontconfig/conf.avail/${_rule}\")
  endif()
  set(_link \"\$ENV{DESTDIR}\${_conf_d}/${_rule}\")
  message(STATUS \"Installing: \${_link} -> \${_target}\")
  file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${_conf_d}\")
  file(CREATE_LINK \"\${_target}\" \"\${_link}\" SYMBOLIC)
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${_link}\")
")

# CPack: a Debian package and a tarball on Linux, a drag-and-drop disk image on macOS, a zip on
# Windows (whose installers scripts/package-windows makes). Include after Install.cmake, whose
# facts it reuses.
include_guard(GLOBAL)

if(NOT DEFINED ZELVAR_LICENSE)
  message(FATAL_ERROR "Packaging.cmake: include Install.cmake first")
endif()

set(CPACK_PACKAGE_NAME "${ZELVAR_EXECUTABLE}")
set(CPACK_PACKAGE_VENDOR "${ZELVAR_ORGANIZATION}")
set(CPACK_PACKAGE_CONTACT "${ZELVAR_ORGANIZATION} <info@${ZELVAR_ORGANIZATION_DOMAIN}>")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_HOMEPAGE_URL "${ZELVAR_HOMEPAGE}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${ZELVAR_APP_SUMMARY}")
# Wrapped for Debian's control file, which shows the lines as they are.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "Zelvar is the desktop launcher of the Zelvar platform for professional"
  "development and education monitoring. Its one window shows the platform's"
  "emblem, name and description, a button that opens ${ZELVAR_HOMEPAGE} in the"
  "web browser, and an About dialog with the licences of its components.")
set(CPACK_PACKAGE_INSTALL_DIRECTORY "${ZELVAR_APP_NAME}")
set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")
set(CPACK_STRIP_FILES ON)
set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git/" "/node_modules/" "/build[^/]*/")

if(APPLE)
  set(CPACK_GENERATOR DragNDrop)
  set(CPACK_PACKAGE_FILE_NAME "${ZELVAR_APP_NAME}-${PROJECT_VERSION}")
  set(CPACK_DMG_VOLUME_NAME "${ZELVAR_APP_NAME}")
  set(CPACK_DMG_FORMAT UDZO)
elseif(WIN32)
  # The zip only: the MSIs and the NSIS installer come from scripts/package-windows.
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME "${ZELVAR_APP_NAME}-${PROJECT_VERSION}-windows-x64")
else()
  set(CPACK_GENERATOR DEB TGZ)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_VERSION "${ZELVAR_DEBIAN_VERSION}")
  set(CPACK_DEBIAN_PACKAGE_SECTION education)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${ZELVAR_HOMEPAGE}")
  # Depends: computed by dpkg-shlibdeps from the linked libraries (Qt's xcb plug-in comes with
  # libqt6gui6, the SVG icon engine with libqt6svg6).
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-sora, qt6-wayland")
  # Re-scan the fonts so that the Sora weight rule takes effect (fontconfig caches scan results).
  set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
    "${PROJECT_SOURCE_DIR}/packaging/linux/debian/postinst"
    "${PROJECT_SOURCE_DIR}/packaging/linux/debian/postrm")
  set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
endif()

include(CPack)

# Cross build for 64-bit Windows with Debian's MinGW-w64 (the POSIX-thread compilers, which
# Qt's std::thread and mutexes need). The Windows Qt is found under ZELVAR_QT_WINDOWS (cache
# variable or environment); without one this file serves Qt's own build.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(_triplet x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${_triplet}-gcc-posix)
set(CMAKE_CXX_COMPILER ${_triplet}-g++-posix)
set(CMAKE_RC_COMPILER ${_triplet}-windres)
set(CMAKE_AR ${_triplet}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${_triplet}-gcc-ranlib-posix CACHE FILEPATH "")

if(NOT ZELVAR_QT_WINDOWS AND DEFINED ENV{ZELVAR_QT_WINDOWS})
  set(ZELVAR_QT_WINDOWS "$ENV{ZELVAR_QT_WINDOWS}")
endif()
# try_compile projects get the variable too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES ZELVAR_QT_WINDOWS)

set(CMAKE_FIND_ROOT_PATH /usr/${_triplet})
if(ZELVAR_QT_WINDOWS)
  list(APPEND CMAKE_FIND_ROOT_PATH "${ZELVAR_QT_WINDOWS}")
  list(APPEND CMAKE_PREFIX_PATH "${ZELVAR_QT_WINDOWS}")
  # moc, rcc and uic come from the build machine's Qt of the same version.
  if(NOT QT_HOST_PATH)
    set(QT_HOST_PATH /usr CACHE PATH "Prefix of the build machine's Qt")
  endif()
endif()
# Programs from the build machine; libraries, headers and packages from the target's roots.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

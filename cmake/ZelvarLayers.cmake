# zelvar_layer_headers(<target> PREFIX <path> HEADERS <header>...)
# Gives <target> an include root of its own that holds only its headers, under <path> as the
# code includes them ("<path>/<header>"), so a file that includes a layer its target does not
# link fails to compile. The root holds links to the sources (copies where the system has no
# links, refreshed when a header changes).
include_guard(GLOBAL)

function(zelvar_layer_headers target)
  cmake_parse_arguments(L "" "PREFIX" "HEADERS" ${ARGN})
  set(root "${PROJECT_BINARY_DIR}/layers/${target}")
  file(MAKE_DIRECTORY "${root}/${L_PREFIX}")
  foreach(header IN LISTS L_HEADERS)
    set(source "${CMAKE_CURRENT_SOURCE_DIR}/${header}")
    if(NOT EXISTS "${source}")
      message(FATAL_ERROR "zelvar_layer_headers(${target}): ${header} not found")
    endif()
    set(link "${root}/${L_PREFIX}/${header}")
    file(CREATE_LINK "${source}" "${link}" COPY_ON_ERROR SYMBOLIC)
    if(NOT IS_SYMLINK "${link}")
      set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${source}")
    endif()
  endforeach()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE "${root}")
  else()
    target_include_directories(${target} PUBLIC "${root}")
  endif()
endfunction()

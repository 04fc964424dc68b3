# zelvar::identity: the generated header with the program's identity, as set next to project().
include_guard(GLOBAL)

foreach(_var IN ITEMS ZELVAR_APP_NAME ZELVAR_APP_ID ZELVAR_ORGANIZATION ZELVAR_ORGANIZATION_DOMAIN
                      ZELVAR_COPYRIGHT ZELVAR_APP_SUMMARY ZELVAR_HOMEPAGE PROJECT_VERSION)
  # The values become C++ string literals as they stand.
  if("${${_var}}" STREQUAL "" OR "${${_var}}" MATCHES "[\"\\\\\n]")
    message(FATAL_ERROR "AppIdentity.cmake: ${_var} must be set, without quotes, backslashes or line breaks")
  endif()
endforeach()

set(_identity_root "${PROJECT_BINARY_DIR}/generated/identity")
configure_file("${CMAKE_CURRENT_LIST_DIR}/app_identity.h.in" "${_identity_root}/identity/app_identity.h" @ONLY)
add_library(zelvar_identity INTERFACE)
add_library(zelvar::identity ALIAS zelvar_identity)
target_include_directories(zelvar_identity INTERFACE "${_identity_root}")

# The build-time tools of a cross build (icon_compile, icon_render): built natively from the
# same tree into ZELVAR_HOST_TOOLS_DIR at configure time, with the build machine's compiler
# and Qt (QtSvg included), and imported under their own names, so the build steps that run
# them are the same as in a native build.
include_guard(GLOBAL)

set(ZELVAR_HOST_TOOLS_DIR "${PROJECT_BINARY_DIR}/host-tools" CACHE PATH
  "Build folder of the native build-time tools")
set(ZELVAR_HOST_CXX "c++" CACHE STRING "The build machine's C++ compiler")

# A clean environment: nothing of the cross toolchain may leak into the native build.
set(_host_env "${CMAKE_COMMAND}" -E env --unset=CMAKE_TOOLCHAIN_FILE --unset=CC --unset=CXX
  --unset=CMAKE_PREFIX_PATH)
message(STATUS "Building the build-time tools natively in ${ZELVAR_HOST_TOOLS_DIR}")
execute_process(
  COMMAND ${_host_env} "${CMAKE_COMMAND}" -S "${PROJECT_SOURCE_DIR}" -B "${ZELVAR_HOST_TOOLS_DIR}"
    -G "${CMAKE_GENERATOR}" -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=${ZELVAR_HOST_CXX}
    -DZELVAR_HOST_TOOLS_ONLY=ON -DBUILD_TESTING=OFF -DZELVAR_BUILD_BENCHMARKS=OFF
    "-DZELVAR_NODE_MODULES=${ZELVAR_NODE_MODULES}"
  OUTPUT_VARIABLE _out ERROR_VARIABLE _out RESULT_VARIABLE _rc)
if(_rc EQUAL 0)
  execute_process(COMMAND ${_host_env} "${CMAKE_COMMAND}" --build "${ZELVAR_HOST_TOOLS_DIR}"
    OUTPUT_VARIABLE _out ERROR_VARIABLE _out RESULT_VARIABLE _rc)
endif()
if(NOT _rc EQUAL 0)
  message(FATAL_ERROR "The native build of the build-time tools failed:\n${_out}")
endif()
include("${ZELVAR_HOST_TOOLS_DIR}/ZelvarHostTools.cmake")

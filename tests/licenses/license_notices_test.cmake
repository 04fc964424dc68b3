# cmake -DMODULE=<LicenseNotices.cmake> -DWORK_DIR=<dir> -DQt6_DIR=<dir> -DGENERATOR=<name>
#       -DCXX=<compiler> -P license_notices_test.cmake
# Configures a tiny project that calls zelvar_add_license_notices on a manifest written here,
# once per case, and checks the packed notices and index, or the configure's error.
cmake_minimum_required(VERSION 3.25)

set(failures 0)
function(fail message)
  message(SEND_ERROR "${case}: ${message}")
  math(EXPR failures "${failures} + 1")
  set(failures ${failures} PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE "${WORK_DIR}")
set(notices "${WORK_DIR}/notices")
file(WRITE "${notices}/alpha-license.txt" "Alpha license\n")
file(WRITE "${notices}/alpha-patent.txt" "Alpha patent grant\n")
file(WRITE "${notices}/beta.txt" "Beta notice\n")
file(WRITE "${notices}/empty.txt" "")

# Runs one case: writes <manifest>, configures, leaves result/output and the packed folder.
function(configure_case name manifest)
  set(dir "${WORK_DIR}/${name}")
  file(WRITE "${dir}/src/manifest.json" "${manifest}")
  file(WRITE "${dir}/src/CMakeLists.txt" "
cmake_minimum_required(VERSION 3.25)
project(license_notices_fixture LANGUAGES CXX)
find_package(Qt6 REQUIRED COMPONENTS Core)
include(\"${MODULE}\")
set(NOTICES \"${notices}\")
add_library(packed OBJECT)
zelvar_add_license_notices(packed MANIFEST manifest.json PLATFORM linux)
get_target_property(files packed ZELVAR_LICENSE_FILES)
file(WRITE \"\${CMAKE_BINARY_DIR}/packed_files.txt\" \"\${files}\")
")
  execute_process(
    COMMAND "${CMAKE_COMMAND}" -S "${dir}/src" -B "${dir}/build" -G "${GENERATOR}"
            "-DCMAKE_CXX_COMPILER=${CXX}" "-DQt6_DIR=${Qt6_DIR}"
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  set(result "${result}" PARENT_SCOPE)
  set(output "${output}" PARENT_SCOPE)
  set(packed "${dir}/build/packed_licenses" PARENT_SCOPE)
  set(build "${dir}/build" PARENT_SCOPE)
endfunction()

# Good: candidates in order (unset variable, missing file, the hit, one not to take), a relative location,
# "all" plus the platform's list, a name that needs JSON escaping, a package for another
# platform only.
set(case "collects")
configure_case(${case} [=[
{"packages": [
  {"name": "Alpha Lib",
   "notices": {"linux": [
     ["${UNSET_VARIABLE}/x.txt", "${NOTICES}/nowhere.txt", "${NOTICES}/alpha-license.txt",
      "${NOTICES}/beta.txt"],
     "../../notices/alpha-patent.txt"]}},
  {"name": "Beta \"B\" \\ kit", "notices": {"all": ["${NOTICES}/beta.txt"]}},
  {"name": "Mac only", "notices": {"macos": ["/nonexistent/license.txt"]}}
]}
]=])
if(NOT result EQUAL 0)
  fail("configure failed:\n${output}")
else()
  file(READ "${packed}/index.json" index)
  string(JSON n LENGTH "${index}")
  if(NOT n EQUAL 2)
    fail("index has ${n} packages, not 2:\n${index}")
  endif()
  string(JSON name0 GET "${index}" 0 name)
  string(JSON name1 GET "${index}" 1 name)
  string(JSON files0 GET "${index}" 0 licenses)
  string(JSON files1 GET "${index}" 1 licenses)
  if(NOT name0 STREQUAL "Alpha Lib" OR NOT name1 STREQUAL [[Beta "B" \ kit]])
    fail("names are [${name0}] and [${name1}]")
  endif()
  string(REGEX REPLACE "[ \n]" "" files0 "${files0}")
  string(REGEX REPLACE "[ \n]" "" files1 "${files1}")
  if(NOT files0 STREQUAL [=[["alpha-lib-1.txt","alpha-lib-2.txt"]]=]
     OR NOT files1 STREQUAL [=[["beta-b-kit-1.txt"]]=])
    fail("license files are ${files0} and ${files1}")
  endif()
  foreach(pair IN ITEMS "alpha-lib-1.txt=alpha-license.txt" "alpha-lib-2.txt=alpha-patent.txt"
                        "beta-b-kit-1.txt=beta.txt")
    string(REPLACE "=" ";" pair "${pair}")
    list(GET pair 0 packed_name)
    list(GET pair 1 source_name)
    execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files
                            "${packed}/${packed_name}" "${notices}/${source_name}"
                    RESULT_VARIABLE different)
    if(different)
      fail("${packed_name} is not a copy of ${source_name}")
    endif()
  endforeach()
  file(READ "${build}/packed_files.txt" listed)
  list(LENGTH listed listed_count)
  if(NOT listed_count EQUAL 4 OR NOT "${packed}/index.json" IN_LIST listed)
    fail("ZELVAR_LICENSE_FILES is ${listed}")
  endif()
  file(GLOB_RECURSE qrc "${build}/*.qrc")
  if(qrc STREQUAL "")
    fail("no resource file generated")
  else()
    file(READ "${qrc}" qrc_text)
    if(NOT qrc_text MATCHES "prefix=\"/licenses\"" OR NOT qrc_text MATCHES "alias=\"index.json\"")
      fail("resource file lacks the /licenses prefix or index.json:\n${qrc_text}")
    endif()
  endif()
endif()

# Each bad manifest stops the configure with a message naming what is wrong.
set(bad_cases
  "missing|{\"packages\": [{\"name\": \"Delta\", \"notices\": {\"linux\": [[\"\${NOTICES}/gone.txt\", \"\${NO_SUCH_ROOT}/d.txt\"]]}}]}|License notice of package \"Delta\" not found for linux. Looked for:\n  ${notices}/gone.txt\n  \${NO_SUCH_ROOT}/d.txt (NO_SUCH_ROOT is not set)"
  "empty|{\"packages\": [{\"name\": \"Epsilon\", \"notices\": {\"linux\": [\"\${NOTICES}/empty.txt\"]}}]}|License notice of package \"Epsilon\" is empty: ${notices}/empty.txt"
  "no packages|{\"package\": []}|needs a \"packages\" array"
  "not JSON|{\"packages\": {|needs a \"packages\" array"
  "no name|{\"packages\": [{\"notices\": {}}]}|package 0 has no name"
)
foreach(bad IN LISTS bad_cases)
  string(REPLACE "|" ";" bad "${bad}")
  list(GET bad 0 case)
  list(GET bad 1 manifest)
  list(GET bad 2 expected)
  string(REPLACE " " "_" dir_name "${case}")
  configure_case("${dir_name}" "${manifest}")
  # CMake rewraps error text, so compare with runs of white space made one space.
  string(REGEX REPLACE "[ \n]+" " " flat_output "${output}")
  string(REGEX REPLACE "[ \n]+" " " flat_expected "${expected}")
  if(result EQUAL 0)
    fail("configure succeeded")
  else()
    string(FIND "${flat_output}" "${flat_expected}" at)
    if(at EQUAL -1)
      fail("expected \"${expected}\" in:\n${output}")
    endif()
  endif()
endforeach()

if(failures GREATER 0)
  message(FATAL_ERROR "${failures} license notice check(s) failed")
endif()
message(STATUS "license notices: all cases passed")
